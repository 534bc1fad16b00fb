#include <gtest/gtest.h>

#include <QApplication>

#include "folder_dialog.h"

int main(int argc, char** argv) {
    // Set before the application exists, so every widget gets a device pixel ratio of 2
    // however the binary is started.
    qputenv("QT_SCALE_FACTOR", "2");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorimbel"));
    KeepNoDialogHistory();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
