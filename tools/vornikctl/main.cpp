// vornikctl: the suite's command line. Talks to the service and to any
// window of the suite over the session bus.

#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/ProfileList.h"
#include "config/Settings.h"
#include "platform/BusClient.h"
#include "platform/KeyboardPresence.h"
#include "platform/WindowDirectory.h"
#include "tools/vornikctl/NumberArgument.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <cstdio>
#include <filesystem>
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

const vornik::WindowAddress kService = vornik::windows::service();

// The service's own verbs post to it; it must be running to hear them.
int postToService(std::initializer_list<Message> messages) {
    if (!busReachable())
        return kExitUsage;
    if (!vornik::windowExists(kService))
        return fail(QStringLiteral("the service vornikhid is not running"));
    for (const Message& m : messages)
        if (const BusStatus status =
                vornik::postWindowMessage(kService, m.number, m.wParam, m.lParam);
            status != BusStatus::Ok)
            return statusExit(status, kService);
    return 0;
}

std::optional<std::int64_t> slotArgument(const QString& text) {
    return integer(text, "slot", 0, 5);
}

int switchVerb(const QStringList& args) {
    const auto slot = slotArgument(args[0]);
    return slot ? postToService({{kService, vornik::msg::kSelectProfile, *slot, 0}}) : kExitUsage;
}

int applyVerb(const QStringList&) {
    return postToService({{kService, vornik::msg::kShowLoading, 0, 0},
                          {kService, vornik::msg::kUploadProfile, 0, 0}});
}

int uploadLightingVerb(const QStringList& args) {
    const auto slot = slotArgument(args[0]);
    return slot ? postToService({{kService, vornik::msg::kSwitchProfile, *slot, 0}}) : kExitUsage;
}

// The service's foreground source and the program it sees; nothing from a
// service that does not answer soon. The service answers between its other
// work, which waits seconds on the keyboard while it arrives.
constexpr int kForegroundAnswerMs = 1000;

void printForeground() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService.busName(), QStringLiteral("/Foreground"), QStringLiteral("org.vornik.Foreground"),
        QStringLiteral("Describe"));
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kForegroundAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QStringList described = reply.arguments().constFirst().toStringList();
    if (described.size() != 2)
        return;
    printLine(stdout, QStringLiteral("foreground source: %1").arg(described[0]));
    printLine(stdout, QStringLiteral("foreground: %1")
                          .arg(described[1].isEmpty() ? QStringLiteral("unknown") : described[1]));
}

// The keyboard as the running service has it; without one, as it last saved it.
QString keyboardText(std::optional<vornik::KeyboardPresence> presence, int savedPlug) {
    using vornik::KeyboardPresence;
    if (!presence)
        presence = savedPlug != 0 ? KeyboardPresence::Attached : KeyboardPresence::None;
    switch (*presence) {
    case KeyboardPresence::Attached:
        return QStringLiteral("plugged in");
    case KeyboardPresence::Arriving:
        return QStringLiteral("connecting (the service is setting it up)");
    case KeyboardPresence::None:
        break;
    }
    return QStringLiteral("not plugged in");
}

int statusVerb(const QStringList&) {
    const bool running = busReachable() && vornik::windowExists(kService);
    printLine(stdout,
              QStringLiteral("service:  %1")
                  .arg(running ? QStringLiteral("running") : QStringLiteral("not running")));
    // Asked first: it answers at once, while the foreground waits for a
    // service that is busy with the keyboard.
    const auto presence = running ? vornik::askKeyboardPresence() : std::nullopt;
    if (running)
        printForeground();
    const auto dataFolder = vornik::DataFolder();
    const auto configPath = vornik::configFilePath(dataFolder);
    if (!std::filesystem::exists(configPath)) {
        printLine(stdout, QStringLiteral("settings: none yet (the service has not run)"));
        return running ? 0 : kExitFailed;
    }
    vornik::IniFile config(configPath);
    const auto text = [](std::u16string_view value) {
        return QString::fromStdU16String(std::u16string(value));
    };
    const int plugged = config.readInt(u"Setting", u"Plug", 0);
    const QString firmware = text(config.readString(u"Setting", u"FWVersion", u""));
    const int active = config.readInt(u"Setting", u"Profile", 0);
    printLine(stdout, QStringLiteral("keyboard: %1").arg(keyboardText(presence, plugged)));
    printLine(stdout,
              QStringLiteral("firmware: %1")
                  .arg(firmware.trimmed().isEmpty() ? QStringLiteral("unknown") : firmware));
    printLine(stdout, QStringLiteral("active:   slot %1").arg(active));
    // Only the service completes the list in the store; the tool only looks.
    const vornik::ProfileList profiles = vornik::ViewProfileList(config);
    for (std::size_t slot = 0; slot < profiles.size(); ++slot)
        printLine(stdout, QStringLiteral("slot %1:   %2%3")
                              .arg(slot)
                              .arg(text(vornik::fieldText(profiles[slot].ProfileName)))
                              .arg(static_cast<int>(slot) == active ? QStringLiteral(" (active)")
                                                                    : QString()));
    return running ? 0 : kExitFailed;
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
    {"status", "", "the service, its foreground source, the keyboard, the active slot and more", 0,
     statusVerb},
    {"switch", "SLOT", "make slot 0-5 the keyboard's active slot (nothing is saved)", 1,
     switchVerb},
    {"apply", "", "upload the saved active profile to the keyboard", 0, applyVerb},
    {"upload-lighting", "SLOT", "switch the keyboard to a slot and send its saved lighting", 1,
     uploadLightingVerb},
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
