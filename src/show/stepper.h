#pragma once

#include "show/display.h"
#include "show/show.h"
#include "show/step_plan.h"

/// Draws `plan` (from PlanForward or PlanBack of `show`) and, once it is drawn, moves the show
/// on as it says. A step that fails to draw empties the picture, reports nothing and keeps
/// SlidePos; a failed forward step marks LastStepFailed.
void TakeStep(Show& show, const StepPlan& plan, bool forward, ShowDisplay& display);

/// Advances the show by one step: start card, next picture or end card. Reports no failure:
/// a failed step empties the picture and keeps SlidePos.
void SlideShow(Show& show, ShowDisplay& display);
