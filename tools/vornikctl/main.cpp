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
#include "tools/vornikctl/KeyboardDiagnosis.h"
#include "tools/vornikctl/NumberArgument.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using vornik::BusStatus;

constexpr int kExitFailed = 1; // the window is missing or the call failed
constexpr int kExitUsage = 2;  // the command line is wrong, or there is no bus

// Marks a verb that takes none or one argument; main tests for it before comparing exact counts.
constexpr qsizetype kOptionalArgument = -1;

// One row of the verb table: main matches name, checks argumentCount, then calls run with the
// remaining arguments; name, arguments and summary also make the help text.
struct Verb {
    const char* name;
    const char* arguments;
    const char* summary;
    qsizetype argumentCount; // kOptionalArgument: none or one
    std::function<int(const QStringList&)> run;
};

// Text goes out in the local 8-bit encoding, one line per call.
void printLine(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// Prefixes the text, writes it to stderr and hands back the status, so callers can write `return
// fail(...)`.
int fail(const QString& text, int status = kExitFailed) {
    printLine(stderr, QStringLiteral("vornikctl: ") + text);
    return status;
}

// A parsed post or send request: target window, message number and both parameters.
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

// Wraps parseNumberArgument and, on refusal, prints a usage error naming the argument; callers
// only need to test the result.
std::optional<std::int64_t> integer(const QString& text, const char* what, std::int64_t minimum,
                                    std::int64_t maximum) {
    auto value = vornik::parseNumberArgument(text, minimum, maximum);
    if (!value)
        fail(QStringLiteral("%1 '%2' is not a number in range (decimal or 0x hex)")
                 .arg(QLatin1String(what), text),
             kExitUsage);
    return value;
}

// Expects exactly four arguments, which main guarantees for post and send; checks title, message,
// wParam and lParam in that order and the bus last, so the first bad argument is the one reported.
std::optional<Message> messageArguments(const QStringList& args) {
    const auto window = vornik::WindowAddress::parse(args[0]);
    if (window.title.isEmpty()) {
        fail(QStringLiteral("empty window title"), kExitUsage);
        return std::nullopt;
    }
    // The message number is limited to 0..UINT32_MAX, so the cast when building the Message cannot
    // truncate.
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

// Ok maps to 0; NotFound names the window; any other status is printed through busStatusText; each
// failure exits with kExitFailed.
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

// A Failed status carries its own error text, which is printed together with the window; other
// non-Ok statuses go through statusExit, and on success the answer is printed as a number.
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
    // lParam is parsed only when wParam was good, so a bad command line yields one error message
    // rather than two.
    const auto lParam = wParam ? integer(args[2], "lParam", INT64_MIN, INT64_MAX) : std::nullopt;
    // Short-circuit: the bus is checked only after both numbers parsed.
    if (!lParam || !busReachable())
        return kExitUsage;
    const BusStatus status = vornik::broadcastWindowMessage(args[0], *wParam, *lParam);
    return status == BusStatus::Ok ? 0 : fail(vornik::busStatusText(status));
}

// The service's address, shared by the service verbs, status and diagnose.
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

// Slots run from 0 to 5, matching the help text of switch and upload-lighting.
std::optional<std::int64_t> slotArgument(const QString& text) {
    return integer(text, "slot", 0, 5);
}

int switchVerb(const QStringList& args) {
    const auto slot = slotArgument(args[0]);
    // The slot travels as wParam of kSelectProfile.
    return slot ? postToService({{kService, vornik::msg::kSelectProfile, *slot, 0}}) : kExitUsage;
}

// The two messages are posted in this order: kShowLoading first, then kUploadProfile.
int applyVerb(const QStringList&) {
    return postToService({{kService, vornik::msg::kShowLoading, 0, 0},
                          {kService, vornik::msg::kUploadProfile, 0, 0}});
}

int uploadLightingVerb(const QStringList& args) {
    const auto slot = slotArgument(args[0]);
    // The slot travels as wParam of kSwitchProfile.
    return slot ? postToService({{kService, vornik::msg::kSwitchProfile, *slot, 0}}) : kExitUsage;
}

// The service's foreground source and the program it sees; nothing from a
// service that does not answer soon. The service answers between its other
// work, which waits seconds on the keyboard while it arrives.
constexpr int kForegroundAnswerMs = 1000;

// A blocking call that waits at most kForegroundAnswerMs; an error, a timeout or a reply that is
// not a two-element string list all give nothing. An empty program name is shown as "unknown".
std::optional<std::pair<QString, QString>> describeForeground() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService.busName(), QStringLiteral("/Foreground"), QStringLiteral("org.vornik.Foreground"),
        QStringLiteral("Describe"));
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kForegroundAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QStringList described = reply.arguments().constFirst().toStringList();
    if (described.size() != 2)
        return std::nullopt;
    return std::pair{described[0],
                     described[1].isEmpty() ? QStringLiteral("unknown") : described[1]};
}

// Prints nothing at all when the service gives no usable answer.
void printForeground() {
    if (const auto foreground = describeForeground()) {
        printLine(stdout, QStringLiteral("foreground source: %1").arg(foreground->first));
        printLine(stdout, QStringLiteral("foreground: %1").arg(foreground->second));
    }
}

// The keyboard as the running service has it; without one, as it last saved it.
QString keyboardText(std::optional<vornik::KeyboardPresence> presence, int savedPlug) {
    using vornik::KeyboardPresence;
    // Without a live answer, any nonzero saved Plug value counts as plugged in; 0 counts as not
    // plugged in.
    if (!presence)
        presence = savedPlug != 0 ? KeyboardPresence::Attached : KeyboardPresence::None;
    switch (*presence) {
    case KeyboardPresence::Attached:
        return QStringLiteral("plugged in");
    case KeyboardPresence::Arriving:
        return QStringLiteral("connecting (the service is setting it up)");
    case KeyboardPresence::None:
        // None falls out of the switch to the same "not plugged in" line that the function's final
        // return gives.
        break;
    }
    return QStringLiteral("not plugged in");
}

// Exits 0 only when the service runs; the saved settings are printed either way.
int statusVerb(const QStringList&) {
    // When the bus is down, busReachable prints its error but status continues, and windowExists
    // is not asked.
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
    // With no settings file there is nothing more to print, and the exit still depends only on
    // whether the service runs.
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
    // Prints one line per stored slot and marks the slot whose index equals the saved Profile;
    // with Profile 2, slot 2 ends in " (active)".
    for (std::size_t slot = 0; slot < profiles.size(); ++slot)
        printLine(stdout, QStringLiteral("slot %1:   %2%3")
                              .arg(slot)
                              .arg(text(vornik::fieldText(profiles[slot].ProfileName)))
                              .arg(static_cast<int>(slot) == active ? QStringLiteral(" (active)")
                                                                    : QString()));
    return running ? 0 : kExitFailed;
}

// One readable file about the keyboard as this machine sees it, for a bug
// report; `vornik-kbsim mockdev --from FILE` builds a keyboard from it.
int diagnoseVerb(const QStringList& args) {
    // Collects node facts first; then, if the service runs, adds its foreground and stored
    // settings, or else, if a command node was found, queries the keyboard directly. The header
    // goes in front, problems at the end, and the record is written.
    vornik::KeyboardDiagnosis diagnosis = vornik::diagnoseKeyboardNodes();
    const QString transfer = qEnvironmentVariable("VORNIK_HID_TRANSFER");
    // Only the exact value "interrupt" selects interrupt transfers; any other value, including an
    // unset variable, means feature reports.
    const bool interrupt = transfer == QLatin1String("interrupt");
    std::vector<std::pair<std::string, std::string>> header = {
        {"vornik-diagnose", "1"},
        {"suite-version", VORNIK_VERSION},
        {"written", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()},
        {"transfer", std::string(interrupt ? "interrupt" : "feature") +
                         " (VORNIK_HID_TRANSFER=" + transfer.toStdString() + ")"},
        {"VORNIK_HID", qEnvironmentVariable("VORNIK_HID").toStdString()},
    };
    // Checks the bus without busReachable, so a missing bus prints no error here and is simply
    // recorded as the service not running.
    const bool running =
        QDBusConnection::sessionBus().isConnected() && vornik::windowExists(kService);
    header.emplace_back("service", running ? "running" : "not running");
    auto& fields = diagnosis.record.fields;
    if (running) {
        if (const auto foreground = describeForeground()) {
            header.emplace_back("foreground-source", foreground->first.toStdString());
            header.emplace_back("foreground", foreground->second.toStdString());
        }
        // What the service's plug procedure read, as it stored it; the
        // keyboard is the service's while it runs.
        const auto configPath = vornik::configFilePath(vornik::DataFolder());
        if (std::filesystem::exists(configPath)) {
            const vornik::IniFile config(configPath);
            const auto text = [](std::u16string_view value) {
                return QString::fromStdU16String(std::u16string(value)).trimmed().toStdString();
            };
            const std::string firmware = text(config.readString(u"Setting", u"FWVersion", u""));
            fields.emplace_back("firmware", firmware.empty()
                                                ? "unknown (as the service read it)"
                                                : firmware + " (as the service read it)");
            fields.emplace_back("plugged", config.readInt(u"Setting", u"Plug", 0) ? "yes" : "no");
            fields.emplace_back("active-slot",
                                std::to_string(config.readInt(u"Setting", u"Profile", 0)));
        } else {
            fields.emplace_back("firmware", "unknown: the service has written no settings yet");
        }
    } else if (!diagnosis.commandNode.empty()) {
        // The keyboard is queried directly only while the service is not running, because the
        // running service holds it.
        vornik::askTheKeyboard(diagnosis, interrupt);
    }
    // Header fields are inserted ahead of the node fields, so the record opens with the
    // "vornik-diagnose" line.
    fields.insert(fields.begin(), header.begin(), header.end());
    for (const auto& problem : diagnosis.problems)
        fields.emplace_back("problem", problem);

    const std::string text =
        "# The Vornik keyboard as this machine sees it (vornikctl diagnose)\n" +
        vornik::formatRecord(diagnosis.record);
    if (args.isEmpty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        std::ofstream file(args[0].toStdString(), std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        // Tested after close, so an error that only surfaces when the file is flushed is also
        // caught.
        if (!file)
            return fail(QStringLiteral("cannot write %1").arg(args[0]));
        printLine(stderr, QStringLiteral("vornikctl: wrote %1").arg(args[0]));
    }
    // Problems are repeated on stderr after the record is written, and any problem makes the exit
    // status kExitFailed.
    for (const auto& problem : diagnosis.problems)
        fail(QString::fromStdString(problem));
    return diagnosis.problems.empty() ? 0 : kExitFailed;
}

int windowsVerb(const QStringList&) {
    if (!busReachable())
        return kExitUsage;
    for (const QString& title : vornik::busWindowTitles())
        printLine(stdout, title);
    return 0;
}

// Table order is the order of the help text; main searches it linearly by name.
const Verb kVerbs[] = {
    {"find", "TITLE[/CHILD]", "exit 0 when the window exists", 1, findVerb},
    {"post", "TITLE[/CHILD] MSG WPARAM LPARAM", "queue a message for the window", 4, postVerb},
    {"send", "TITLE[/CHILD] MSG WPARAM LPARAM", "wait for the window's answer and print it", 4,
     sendVerb},
    {"broadcast", "NAME WPARAM LPARAM", "send a registered message to every top-level window", 3,
     broadcastVerb},
    {"windows", "", "list the suite's windows on the session bus", 0, windowsVerb},
    {"diagnose", "[FILE]",
     "write what this machine sees of the keyboard (nodes, descriptors, access, firmware)",
     kOptionalArgument, diagnoseVerb},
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

// Dispatch: no arguments prints help and exits with kExitUsage; --help or -h first prints help and
// exits 0; otherwise the first argument picks the verb.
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
        // "VERB --help" is recognised only when it is the sole argument after the verb.
        if (args.size() == 1 && isHelp(args[0])) {
            printLine(stdout,
                      verbUsage(verb) + QStringLiteral("\n  ") + QLatin1String(verb.summary));
            return 0;
        }
        // An optional-argument verb accepts zero or one argument, and every other verb needs its
        // exact count, so the verbs can index args without further checks.
        if (verb.argumentCount == kOptionalArgument ? args.size() > 1
                                                    : args.size() != verb.argumentCount)
            return fail(verbUsage(verb), kExitUsage);
        const int status = verb.run(args);
        // flushBus runs after every verb, before its status is returned from main.
        vornik::flushBus();
        return status;
    }
    return fail(QStringLiteral("unknown verb '%1' (see vornikctl --help)").arg(name), kExitUsage);
}
