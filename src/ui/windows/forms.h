#pragma once

#include <memory>

#include "show/key_source.h"
#include "windows/main_window.h"
#include "windows/settings_window.h"

/// The program's two windows: the main window owns the settings window.
struct Forms {
    std::unique_ptr<TForm1> Form1;
    TForm2* Form2 = nullptr;
};

/// Creates the main window, then the settings window that draws its keys from `keys`.
/// Showing Form1 shows both.
[[nodiscard]] Forms CreateForms(KeySource keys);
