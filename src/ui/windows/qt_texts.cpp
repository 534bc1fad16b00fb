/*
 * Loads qtbase_ja from the folder and installs it as an application-wide translator.
 */
#include "windows/qt_texts.h"

#include <QCoreApplication>
#include <QTranslator>

bool UseJapaneseQtTexts(const QString& folder) {
    // Parented to the application, which then owns it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
