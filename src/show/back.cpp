/*
 * Runs the step PlanBack plans for the show through TakeStep, passing false.
 */
#include "show/back.h"

#include "show/stepper.h"

void SlideBack(Show& show, ShowDisplay& display) {
    TakeStep(show, PlanBack(show), false, display);
}
