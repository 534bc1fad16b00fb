#include <gtest/gtest.h>

#include <QApplication>

#include "windows/folder_dialog.h"
#include "windows/qt_texts.h"

int main(int argc, char** argv) {
#ifdef TEST_SCALE_FACTOR
    // Set before the application exists, so every widget gets this device pixel ratio
    // however the binary is started.
    qputenv("QT_SCALE_FACTOR", TEST_SCALE_FACTOR);
#endif
    // Window tests need no display; this also lets test discovery run the binary anywhere.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorimbel"));
    KeepNoDialogHistory();
    UseJapaneseQtTexts();  // as the program does, so the windows show what a user sees
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
