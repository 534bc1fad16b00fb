#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // The window tests need widgets but no display; test discovery runs this anywhere too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
