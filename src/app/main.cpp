#include <QApplication>

#include "folder_dialog.h"
#include "forms.h"
#include "key_source.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorimbel"));
    // The display name follows the application name; setting it explicitly would make Qt
    // append " — Sorimbel" to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("sorimbel"));
    KeepNoDialogHistory();

    Forms forms = CreateForms(MakeClockKeySource());
    forms.Form1->show();
    return QApplication::exec();
}
