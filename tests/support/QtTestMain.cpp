// main() for GoogleTest programs that need a Qt application object (the bus,
// timers, queued calls). Tests drive the event loop themselves.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
