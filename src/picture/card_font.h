#pragma once

#include <QFont>

/// The cards' face: a Japanese gothic at 48 px (36 pt at 96 dpi), whatever the screen.
[[nodiscard]] QFont CardFont();
