#include <gtest/gtest.h>

#include <QGuiApplication>

// The cards draw text, which needs Qt's font database and so a GUI application. No test
// here needs a screen, and test discovery runs this without the tests' environment.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
