#include "show/stepper.h"

void TakeStep(Show& show, const StepPlan& plan, bool forward, ShowDisplay& display) {
    if (plan.kind == StepPlan::Kind::Nothing) return;
    try {
        if (plan.kind == StepPlan::Kind::Card) {
            display.DrawCard(*plan.card);
        } else {
            display.LoadPicture(*plan.picture);
        }
        if (plan.ends) display.ShowSettings();
        show.SlidePos = plan.pos;
        show.LastStepFailed = false;
        if (plan.ends) show.ShowRunning = false;
    } catch (...) {
        // Going back after a failed step shows again what was on screen before it.
        if (forward) show.LastStepFailed = true;
        try {
            display.ClearPicture();
        } catch (...) {
            // Nothing is reported, not even a failure to empty the picture.
        }
    }
}

void SlideShow(Show& show, ShowDisplay& display) {
    TakeStep(show, PlanForward(show), true, display);
}
