#include "presenter/presenter_frame.h"

#include <filesystem>

#include "picture/picture_worker.h"
#include "show/step_plan.h"
#include "show/step_roles.h"
#include "windows/picture_view.h"

PresenterFrame FrameFor(const Show& show, PictureView& area, const PictureWorker& worker, const QString& nowNote) {
    PresenterFrame frame;
    frame.nowNote = nowNote;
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
        frame.nextNote = worker.ReadyNoteFor(*next.picture);
    } else if (next.kind == StepPlan::Kind::Card) {
        frame.nextText = QString::fromStdU16String(*next.card);
    }
    // Pictures, not steps: the answers card between questions and answers counts for none.
    frame.step = PicturesBefore(show, show.SlidePos);
    frame.count = PicturesBefore(show, StepCount(show));
    // The end card leaves SlidePos past the last step: no question is on screen then.
    const std::int32_t number = show.ShowRunning ? RoleOf(show, show.SlidePos - 1).number : 0;
    frame.question = QStringLiteral("問 %1 / %2")
                         .arg(number > 0 ? QString::number(number) : QStringLiteral("–"))
                         .arg(QuestionCount(show));
    return frame;
}
