#include <gtest/gtest.h>

#include <QApplication>

#include "folder_dialog.h"

int main(int argc, char** argv) {
    // Window tests need no display; this also lets test discovery run the binary anywhere.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorimbel"));
    KeepNoDialogHistory();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
