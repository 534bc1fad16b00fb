#include "show/start.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "show/order.h"

namespace {

/// The pair order [title] q a q a … as [title] q q … card q a q a …
void PutAnswersAtEnd(std::vector<std::int32_t>& order, bool title) {
    const std::size_t first = title ? 1 : 0;
    std::vector<std::int32_t> round(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i = first; i < order.size(); i += 2) round.push_back(order[i]);
    round.push_back(kAnswersCardEntry);
    round.insert(round.end(), order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
    order = std::move(round);
}

}  // namespace

bool StartShow(Show& show, bool answers, bool title, const KeySource& keys, bool answers_at_end) {
    if (show.SlideCount <= 0) return false;
    show.SlidePos = -1;
    show.ShowRunning = true;
    show.Pairs = answers;
    show.Titled = title;
    show.AnswersAtEnd = false;
    if (answers) {
        // Title: one title picture plus whole pairs (odd count); no title: whole pairs (even).
        const bool even = show.SlideCount % 2 == 0;
        if (title == even) --show.SlideCount;
        MakePairOrder(show.SlideCount, show.SlideOrder, title, keys);
        // A title alone has no questions to hold back.
        if (answers_at_end && show.SlideCount > (title ? 1 : 0)) {
            PutAnswersAtEnd(show.SlideOrder, title);
            show.AnswersAtEnd = true;
        }
    } else {
        MakeOrder(show.SlideCount, show.SlideOrder, title, keys);
    }
    return true;
}
