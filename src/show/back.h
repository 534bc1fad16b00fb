#pragma once

#include "show/display.h"
#include "show/show.h"
#include "show/step_plan.h"

/// Goes back one step as PlanBack says. Reports no failure: a failed step empties the
/// picture and changes no state.
void SlideBack(Show& show, ShowDisplay& display);
