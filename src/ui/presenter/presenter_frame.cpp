#include "presenter/presenter_frame.h"

#include <filesystem>
#include <utility>

#include "picture/picture_worker.h"
#include "show/step_plan.h"
#include "show/step_roles.h"

PresenterFrame FrameFor(const Show& show, const PictureWorker& worker, FrameParts parts) {
    PresenterFrame frame;
    frame.nowNote = std::move(parts.nowNote);
    switch (parts.blank) {
    case OnScreen::Blank::Black:
        frame.nowBackground = Qt::black;
        break;
    case OnScreen::Blank::White:
        frame.nowBackground = Qt::white;
        break;
    case OnScreen::Blank::None:
        frame.now = std::move(parts.painted);
        frame.nowBackground = parts.background;
        break;
    }
    const StepPlan next = PlanForward(show);
    if (next.kind == StepPlan::Kind::Picture) {
        frame.next = worker.ReadyImageFor(*next.picture);
        frame.nextNote = worker.ReadyNoteFor(*next.picture);
    } else if (next.kind == StepPlan::Kind::Card) {
        frame.nextText = QString::fromStdU16String(*next.card);
    }
    // While the room guesses, the host's other pane shows what it does not see yet.
    if (!parts.host.isNull()) {
        frame.next = std::move(parts.host);
        frame.nextText.clear();
    }
    frame.reveal = std::move(parts.reveal);
    frame.countdown = std::move(parts.countdown);
    frame.countdownIdle = parts.countdownIdle;
    frame.countdownWarning = parts.countdownWarning;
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
