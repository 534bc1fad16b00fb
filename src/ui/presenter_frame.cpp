/*
 * Gathers a snapshot of the show for the presenter's window: what the room's area paints now, what
 * the next forward step shows, and how many pictures come before the current step out of all of
 * them.
 */
#include "presenter_frame.h"

#include <filesystem>

#include "picture_view.h"
#include "picture_worker.h"
#include "step_plan.h"
#include "step_roles.h"

PresenterFrame FrameFor(const Show& show, const PictureView& area, const PictureWorker& worker) {
    PresenterFrame frame;
    // A blank area leaves `now` null, so the pane is filled with the blank's colour alone.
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
    const StepPlan next = PlanForward(show);
    if (next.kind == StepPlan::Kind::Picture) {
        frame.next = worker.ReadyImageFor(*next.picture);
    } else if (next.kind == StepPlan::Kind::Card) {
        frame.nextText = QString::fromStdU16String(*next.card);
    }
    // Pictures, not steps: the answers card between questions and answers counts for none.
    frame.step = PicturesBefore(show, show.SlidePos);
    frame.count = PicturesBefore(show, StepCount(show));
    return frame;
}
