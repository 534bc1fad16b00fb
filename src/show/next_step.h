#pragma once

#include <filesystem>

#include "show.h"

/// The file the next forward step will load, or nullptr when that step draws a card or the
/// show is not running. Points into show.FileList: valid until the list next changes.
[[nodiscard]] const std::filesystem::path* NextPicturePath(const Show& show);
