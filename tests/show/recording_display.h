#pragma once

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "show/display.h"
#include "show/stepper.h"

namespace present_test {

/// A display that records every call as a short word and fails on request.
class RecordingDisplay : public ShowDisplay {
public:
    std::vector<std::string> events;
    /// Paths whose load throws while `failing` is set.
    std::set<std::string> failing_paths;
    /// Cards throw too while `failing` is set.
    bool fail_cards = false;
    bool failing = false;
    /// Throws an int instead of a std::exception.
    bool throw_non_std = false;

    void DrawCard(const std::u16string& text) override {
        events.push_back(text == kStartCardText     ? "card:start"
                         : text == kEndCardText     ? "card:end"
                         : text == kAnswersCardText ? "card:answers"
                                                    : "card:?");
        if (failing && fail_cards) Throw();
    }
    void LoadPicture(const std::filesystem::path& path) override {
        events.push_back("load:" + path.string());
        if (failing && failing_paths.count(path.string()) != 0) Throw();
    }
    void ClearPicture() override { events.push_back("clear"); }
    void ShowSettings() override { events.push_back("settings"); }

private:
    void Throw() const {
        if (throw_non_std) throw 42;
        throw std::runtime_error("display failure");
    }
};

}  // namespace present_test
