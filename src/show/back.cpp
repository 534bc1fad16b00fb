#include "back.h"

#include "stepper.h"

void SlideBack(Show& show, ShowDisplay& display) {
    TakeStep(show, PlanBack(show), false, display);
}
