#pragma once

#include <exception>

#include <QString>

#include "windows/error_report.h"

/// Runs an event handler's work; any failure is reported and stops there, so no exception
/// crosses Qt's frames.
template <class F>
void Guarded(F&& work) noexcept {
    try {
        try {
            work();
        } catch (const std::exception& error) {
            ReportError(error);
        } catch (...) {
            ReportError(QStringLiteral("予期しないエラーが発生しました"));
        }
    } catch (...) {
        // Reporting itself failed (out of memory): there is no one left to tell.
    }
}
