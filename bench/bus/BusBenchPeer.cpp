// The other process of the bus benchmark: a window that counts what it is
// posted and answers Send with the count so far.
#include "platform/BusWindow.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

class CountingWindow : public vornik::BusWindow {
public:
    using BusWindow::BusWindow;

protected:
    std::int64_t windowMessage(std::uint32_t, std::int64_t, std::int64_t) override {
        return ++count_;
    }

private:
    std::int64_t count_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    CountingWindow window(QStringLiteral("Bench Peer"));
    std::printf("%s\n", window.isOnBus() ? "ready" : "not on bus");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
