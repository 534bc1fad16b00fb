#pragma once

#include "display.h"
#include "show.h"
#include "step_plan.h"

/// Goes back one step as PlanBack says. Reports no failure: a failed step empties the
/// picture and changes no state.
void SlideBack(Show& show, ShowDisplay& display);
