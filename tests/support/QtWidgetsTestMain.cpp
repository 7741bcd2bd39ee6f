// main() for GoogleTest programs that show widgets. Windows are drawn on the
// offscreen platform unless the environment asks for another (a real X
// server for drag and drop), so the tests run the same with or without a display.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
