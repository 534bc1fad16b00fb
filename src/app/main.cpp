#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <langinfo.h>

#include <QApplication>

#include "picture/heap_reuse.h"
#include "picture/picture_worker.h"
#include "show/key_source.h"
#include "windows/folder_dialog.h"
#include "windows/forms.h"
#include "windows/qt_texts.h"

namespace {

/// Qt passes the X11 window titles through the C library's multibyte conversion: in a locale
/// without UTF-8 (LANG=C) the Japanese titles would reach the window manager garbled. Only
/// the character type changes; Qt's own strings are UTF-8 in every locale.
void UseUtf8CharacterType() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0)) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

int main(int argc, char* argv[]) {
    ReuseFreedPictureMemory();
    QApplication app(argc, argv);  // sets the C library's locale from the environment
    UseUtf8CharacterType();
    QApplication::setApplicationName(QStringLiteral("Sorimbel"));
    // The display name follows the application name; setting it explicitly would make Qt
    // append " — Sorimbel" to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral(SORIMBEL_APP_ID));
    KeepNoDialogHistory();
    UseJapaneseQtTexts();

    Forms forms = CreateForms(MakeClockKeySource());
    forms.Form1->show();
    const int status = QApplication::exec();
    if (forms.Form1->Controller().Worker().Busy()) {
        // A worker still in a read (a hung share) would run on under the destructors of
        // everything it uses: leave at once, nothing is left to save.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
