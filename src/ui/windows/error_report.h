#pragma once

#include <exception>
#include <functional>

#include <QString>

/// Shows one failure to the user; the program goes on afterwards.
using ErrorReporter = std::function<void(const QString& message)>;

/// The text shown for `message`: "." is appended when its last UTF-16 unit is above '.'.
[[nodiscard]] QString ErrorText(const QString& message);

/// Reports `message` through the current reporter (by default a critical message box
/// captioned "Sorimbel").
void ReportError(const QString& message);

/// Reports an exception's what(), read as UTF-8.
void ReportError(const std::exception& error);

/// Replaces the reporter (an empty one restores the message box); returns the previous one.
ErrorReporter SetErrorReporter(ErrorReporter reporter);
