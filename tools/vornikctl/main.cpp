// vornikctl: the suite's command line. Talks to the service and to any
// window of the suite over the session bus.

#include "platform/BusClient.h"
#include "tools/vornikctl/NumberArgument.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

using vornik::BusStatus;

constexpr int kExitFailed = 1; // the window is missing or the call failed
constexpr int kExitUsage = 2;  // the command line is wrong, or there is no bus

struct Verb {
    const char* name;
    const char* arguments;
    const char* summary;
    qsizetype argumentCount;
    std::function<int(const QStringList&)> run;
};

void printLine(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

int fail(const QString& text, int status = kExitFailed) {
    printLine(stderr, QStringLiteral("vornikctl: ") + text);
    return status;
}

struct Message {
    vornik::WindowAddress window;
    std::uint32_t number = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
};

// Checked after the arguments, so that a wrong command line is reported as such.
bool busReachable() {
    if (QDBusConnection::sessionBus().isConnected())
        return true;
    fail(QStringLiteral("cannot reach the session bus"), kExitUsage);
    return false;
}

std::optional<std::int64_t> integer(const QString& text, const char* what, std::int64_t minimum,
                                    std::int64_t maximum) {
    auto value = vornik::parseNumberArgument(text, minimum, maximum);
    if (!value)
        fail(QStringLiteral("%1 '%2' is not a number in range (decimal or 0x hex)")
                 .arg(QLatin1String(what), text),
             kExitUsage);
    return value;
}

std::optional<Message> messageArguments(const QStringList& args) {
    const auto window = vornik::WindowAddress::parse(args[0]);
    if (window.title.isEmpty()) {
        fail(QStringLiteral("empty window title"), kExitUsage);
        return std::nullopt;
    }
    const auto number = integer(args[1], "message", 0, UINT32_MAX);
    if (!number)
        return std::nullopt;
    const auto wParam = integer(args[2], "wParam", INT64_MIN, INT64_MAX);
    if (!wParam)
        return std::nullopt;
    const auto lParam = integer(args[3], "lParam", INT64_MIN, INT64_MAX);
    if (!lParam)
        return std::nullopt;
    if (!busReachable())
        return std::nullopt;
    return Message{window, static_cast<std::uint32_t>(*number), *wParam, *lParam};
}

int statusExit(BusStatus status, const vornik::WindowAddress& window) {
    if (status == BusStatus::Ok)
        return 0;
    if (status == BusStatus::NotFound)
        return fail(QStringLiteral("window '%1' not found").arg(window.toString()));
    return fail(vornik::busStatusText(status));
}

int findVerb(const QStringList& args) {
    const auto window = vornik::WindowAddress::parse(args[0]);
    if (!busReachable())
        return kExitUsage;
    if (!vornik::windowExists(window))
        return statusExit(BusStatus::NotFound, window);
    printLine(stdout, QStringLiteral("found %1").arg(window.toString()));
    return 0;
}

int postVerb(const QStringList& args) {
    const auto message = messageArguments(args);
    if (!message)
        return kExitUsage;
    return statusExit(vornik::postWindowMessage(message->window, message->number, message->wParam,
                                                message->lParam),
                      message->window);
}

int sendVerb(const QStringList& args) {
    const auto message = messageArguments(args);
    if (!message)
        return kExitUsage;
    const auto result = vornik::sendWindowMessage(message->window, message->number, message->wParam,
                                                  message->lParam);
    if (result.status == BusStatus::Failed)
        return fail(QStringLiteral("send to '%1' failed: %2")
                        .arg(message->window.toString(), result.error));
    if (!result.ok())
        return statusExit(result.status, message->window);
    printLine(stdout, QString::number(result.value));
    return 0;
}

int broadcastVerb(const QStringList& args) {
    if (args[0].isEmpty())
        return fail(QStringLiteral("empty message name"), kExitUsage);
    const auto wParam = integer(args[1], "wParam", INT64_MIN, INT64_MAX);
    const auto lParam = wParam ? integer(args[2], "lParam", INT64_MIN, INT64_MAX) : std::nullopt;
    if (!lParam || !busReachable())
        return kExitUsage;
    const BusStatus status = vornik::broadcastWindowMessage(args[0], *wParam, *lParam);
    return status == BusStatus::Ok ? 0 : fail(vornik::busStatusText(status));
}

int windowsVerb(const QStringList&) {
    if (!busReachable())
        return kExitUsage;
    for (const QString& title : vornik::busWindowTitles())
        printLine(stdout, title);
    return 0;
}

const Verb kVerbs[] = {
    {"find", "TITLE[/CHILD]", "exit 0 when the window exists", 1, findVerb},
    {"post", "TITLE[/CHILD] MSG WPARAM LPARAM", "queue a message for the window", 4, postVerb},
    {"send", "TITLE[/CHILD] MSG WPARAM LPARAM", "wait for the window's answer and print it", 4,
     sendVerb},
    {"broadcast", "NAME WPARAM LPARAM", "send a registered message to every top-level window", 3,
     broadcastVerb},
    {"windows", "", "list the suite's windows on the session bus", 0, windowsVerb},
};

QString verbUsage(const Verb& verb) {
    return QStringLiteral("usage: vornikctl %1 %2")
        .arg(QLatin1String(verb.name), QLatin1String(verb.arguments));
}

void printHelp() {
    printLine(stdout, QStringLiteral("usage: vornikctl VERB [ARGUMENTS]\n\nVerbs:"));
    for (const Verb& verb : kVerbs)
        printLine(stdout, QStringLiteral("  %1 %2\n      %3")
                              .arg(QLatin1String(verb.name), QLatin1String(verb.arguments),
                                   QLatin1String(verb.summary)));
    printLine(stdout, QStringLiteral("\nNumbers are decimal or 0x hexadecimal and may be "
                                     "negative. 'vornikctl VERB --help' shows one verb."));
}

bool isHelp(const QString& arg) {
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printHelp();
        return kExitUsage;
    }
    if (isHelp(args[0])) {
        printHelp();
        return 0;
    }
    const QString name = args.takeFirst();
    for (const Verb& verb : kVerbs) {
        if (name != QLatin1String(verb.name))
            continue;
        if (args.size() == 1 && isHelp(args[0])) {
            printLine(stdout,
                      verbUsage(verb) + QStringLiteral("\n  ") + QLatin1String(verb.summary));
            return 0;
        }
        if (args.size() != verb.argumentCount)
            return fail(verbUsage(verb), kExitUsage);
        const int status = verb.run(args);
        vornik::flushBus();
        return status;
    }
    return fail(QStringLiteral("unknown verb '%1' (see vornikctl --help)").arg(name), kExitUsage);
}
