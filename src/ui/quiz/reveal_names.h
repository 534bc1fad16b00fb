#pragma once

#include <QString>

#include "show/reveal.h"

/// The name of a way to reveal a picture, as the menus and the presenter view say it.
[[nodiscard]] QString RevealWayName(RevealWay way);
