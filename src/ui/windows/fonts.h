#pragma once

#include <QFont>

/// The desktop's default sans-serif face at `pixels` px.
[[nodiscard]] QFont SansFont(int pixels);

/// An upright Japanese gothic face at `pixels` px.
[[nodiscard]] QFont GothicFont(int pixels);
