#include "presenter_frame.h"

#include <algorithm>
#include <filesystem>

#include "next_step.h"
#include "picture_view.h"
#include "picture_worker.h"
#include "stepper.h"

PresenterFrame FrameFor(const Show& show, const PictureView& area, const PictureWorker& worker) {
    PresenterFrame frame;
    switch (area.blank()) {
    case PictureView::Blank::Black:
        frame.nowBackground = Qt::black;
        break;
    case PictureView::Blank::White:
        frame.nowBackground = Qt::white;
        break;
    case PictureView::Blank::None:
        frame.now = area.PaintedImage();
        frame.nowBackground = area.palette().window().color();
        break;
    }
    if (const std::filesystem::path* next = NextPicturePath(show)) {
        frame.next = worker.ReadyImageFor(*next);
    } else if (show.ShowRunning) {
        frame.nextText = QString::fromStdU16String(show.SlidePos < 0 ? kStartCardText : kEndCardText);
    }
    frame.step = std::max(0, show.SlidePos);
    frame.count = show.SlideCount;
    return frame;
}
