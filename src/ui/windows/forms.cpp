/*
 * Form2 needs Form1 to exist, and Form1 learns of Form2 only after it is made.
 */
#include "windows/forms.h"

#include <utility>

Forms CreateForms(KeySource keys) {
    Forms forms;
    forms.Form1 = std::make_unique<TForm1>();
    forms.Form2 = new TForm2(*forms.Form1, std::move(keys));
    forms.Form1->SetSettingsWindow(forms.Form2);
    return forms;
}
