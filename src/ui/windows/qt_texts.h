#pragma once

#include <QLibraryInfo>
#include <QString>

/// Puts Qt's own texts (the folder dialog's labels, buttons and messages, the message box's
/// button) in Japanese like the rest of the interface, whatever the locale. Loads
/// qtbase_ja.qm from `folder`; when it cannot, Qt's texts stay English and false is returned.
/// Call once, after the application object exists.
bool UseJapaneseQtTexts(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
