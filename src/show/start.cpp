#include "start.h"

#include "order.h"

bool StartShow(Show& show, bool answers, bool title, const KeySource& keys) {
    if (show.SlideCount <= 0) return false;
    show.SlidePos = -1;
    show.ShowRunning = true;
    if (answers) {
        // Title: one title picture plus whole pairs (odd count); no title: whole pairs (even).
        const bool even = show.SlideCount % 2 == 0;
        if (title == even) --show.SlideCount;
        MakePairOrder(show.SlideCount, show.SlideOrder, title, keys);
    } else {
        MakeOrder(show.SlideCount, show.SlideOrder, title, keys);
    }
    return true;
}
