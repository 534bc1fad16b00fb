#include <QApplication>

#include "folder_dialog.h"
#include "forms.h"
#include "key_source.h"
#include "qt_texts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorimbel"));
    // The display name follows the application name; setting it explicitly would make Qt
    // append " — Sorimbel" to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral(SORIMBEL_APP_ID));
    KeepNoDialogHistory();
    UseJapaneseQtTexts();

    Forms forms = CreateForms(MakeClockKeySource());
    forms.Form1->show();
    return QApplication::exec();
}
