/*
 * Sends every reported error through one replaceable reporter, held in a static that starts as a
 * critical message box, once the text has its full stop where needed.
 */
#include "windows/error_report.h"

#include <utility>

#include <QMessageBox>

namespace {

void ShowMessageBox(const QString& message) {
    QMessageBox::critical(nullptr, QStringLiteral("Sorimbel"), message);
}

ErrorReporter& CurrentReporter() {
    static ErrorReporter reporter = ShowMessageBox;
    return reporter;
}

}  // namespace

QString ErrorText(const QString& message) {
    // For example, "Failed" ends in 'd', which is above '.', so it gains a full stop, while
    // "Done!" stays as it is because '!' is below '.'.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void ReportError(const QString& message) {
    CurrentReporter()(ErrorText(message));
}

void ReportError(const std::exception& error) {
    ReportError(QString::fromUtf8(error.what()));
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    if (!reporter) reporter = ShowMessageBox;
    return std::exchange(CurrentReporter(), std::move(reporter));
}
