// bus-test-window: a stand-in for another program's windows in tests. Owns
// the top-level window given by --title (and a child with --child), prints
// every message it receives as one line and answers Send with wParam + lParam
// and CopyData with the number of bytes:
//   <address> message <hex number> <wParam> <lParam> [<registered name>]
//   <address> copydata <wParam> <tag> <hex bytes>
#include "platform/BusWindow.h"
#include "platform/RegisteredMessages.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

class PrintingWindow : public vornik::BusWindow {
public:
    using BusWindow::BusWindow;

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        const auto name = vornik::registeredMessageName(message);
        std::printf("%s message %x %lld %lld %s\n", qPrintable(address().toString()), message,
                    static_cast<long long>(wParam), static_cast<long long>(lParam),
                    name ? qPrintable(*name) : "");
        std::fflush(stdout);
        return wParam + lParam;
    }
    std::int64_t copyData(std::int64_t wParam, std::uint64_t tag, const QByteArray& data) override {
        std::printf("%s copydata %lld %llu %s\n", qPrintable(address().toString()),
                    static_cast<long long>(wParam), static_cast<unsigned long long>(tag),
                    data.toHex().constData());
        std::fflush(stdout);
        return data.size();
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("title"), QStringLiteral("Window title."), QStringLiteral("title")});
    parser.addOption(
        {QStringLiteral("child"), QStringLiteral("Child window title."), QStringLiteral("child")});
    parser.process(application);
    PrintingWindow window(parser.value(QStringLiteral("title")));
    std::unique_ptr<PrintingWindow> child;
    if (parser.isSet(QStringLiteral("child")))
        child = std::make_unique<PrintingWindow>(window, parser.value(QStringLiteral("child")));
    std::printf("%s\n", window.isOnBus() ? "ready" : "not on bus");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
