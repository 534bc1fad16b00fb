#pragma once

#include <filesystem>

/// A fresh folder under the system's temporary folder, removed with all it holds, also after
/// a test took permissions away inside it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
