// vornik-kbsim: the keyboard, simulated. "serve" is the keyboard behind a
// Unix socket (point the service at it with VORNIK_HID=sim:PATH); "mockdev"
// is the same keyboard as kernel devices to a program run in a umockdev
// testbed; "ctl" drives a running simulator and reads its state and log.
#include "device/DiagnosticRecord.h"
#include "device/SimWire.h"
#include "keys/KeyMatrix.h"
#include "tools/kbsim/HidrawTestbed.h"
#include "tools/kbsim/KeyboardActions.h"
#include "tools/kbsim/SimServer.h"
#include "tools/kbsim/SimulatedKeyboardRecord.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vornik;

// Exit statuses: 1 when the work fails and 2 when the command line is wrong; help exits 0.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A self-pipe: the signal handlers only write a byte to the write end, and the read end is the
// stopFd that SimServer::run polls, so a signal ends run on its own thread.
int signalPipe[2] = {-1, -1};

// Only write is used, which may be called from a signal handler. Its result is ignored because the
// pipe is non-blocking and a full pipe is already readable.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

// The control verbs' usage comes from controlUsage and is printed last.
void printUsage(FILE* stream) {
    std::fprintf(stream,
                 "usage: vornik-kbsim serve --socket PATH [--log FILE] [--firmware A.B]\n"
                 "                          [--relaxed-timing] [--unplugged]\n"
                 "       vornik-kbsim mockdev --socket PATH [serve options] [--from FILE]\n"
                 "                            [--node-mode MODE] -- COMMAND [ARGS...]\n"
                 "       vornik-kbsim ctl --socket PATH VERB [ARGUMENTS]\n\n"
                 "serve runs the keyboard until Ctrl+C; the service reaches it with\n"
                 "VORNIK_HID=sim:PATH. --relaxed-timing stops checking the waits between\n"
                 "reports; --unplugged starts with the keyboard unplugged.\n\n"
                 "mockdev runs COMMAND in a umockdev testbed where the same keyboard is a\n"
                 "USB device with six hidraw nodes, and exits with COMMAND's status.\n"
                 "--from FILE builds the nodes from a vornikctl diagnose record;\n"
                 "--node-mode MODE (octal) sets the nodes' permissions.\n\n%s",
                 kbsim::controlUsage().c_str());
}

// Returns status so that callers can write return fail(...).
int fail(const std::string& text, int status) {
    std::fprintf(stderr, "vornik-kbsim: %s\n", text.c_str());
    return status;
}

// Takes a serve option at args[i] (and its value); what is wrong with it, if
// anything.
std::optional<std::string> takeServeOption(const std::vector<std::string>& args, std::size_t& i,
                                           kbsim::SimServer::Options& options) {
    // For a value-taking option, i is moved onto the value, so the caller's ++i continues after
    // it. An option missing its value falls through to the error.
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--socket" && hasValue) {
        options.socketPath = args[++i];
    } else if (arg == "--log" && hasValue) {
        options.logFile = args[++i];
    } else if (arg == "--firmware" && hasValue) {
        const std::string version = args[++i];
        // "1.12" gives major 1 and minor 12. "2" has no dot, so minor stays empty and the option
        // is rejected. substr(0, npos) takes the whole string.
        const auto dot = version.find('.');
        const auto major = kbsim::parseNumber(version.substr(0, dot), 0, 255);
        const auto minor = dot == std::string::npos
                               ? std::nullopt
                               : kbsim::parseNumber(version.substr(dot + 1), 0, 255);
        if (!major || !minor)
            return "--firmware wants A.B with numbers 0 to 255, not '" + version + "'";
        options.firmware = {static_cast<std::uint8_t>(*major), static_cast<std::uint8_t>(*minor)};
    } else if (arg == "--relaxed-timing") {
        options.checkTiming = false;
    } else if (arg == "--unplugged") {
        options.startPlugged = false;
    } else {
        return "unknown or incomplete option '" + arg + "' (see --help)";
    }
    return std::nullopt;
}

// The pipe is non-blocking so the handler never blocks. Without SA_RESTART an interrupted poll
// fails with EINTR, which run retries, and it then sees the byte. SIGPIPE is ignored so that
// writing to a client that went away fails with EPIPE instead of ending the process.
bool handleSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

// Options are checked before any socket is made. The ready line is flushed so a script reading
// stdout can wait for it. run returns on a signal or a poll failure, and both end with status 0.
int serve(const std::vector<std::string>& args) {
    kbsim::SimServer::Options options;
    options.defaultKeymap = KeyMatrix; // as the keyboard leaves the factory
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const auto error = takeServeOption(args, i, options))
            return fail(*error, kExitUsage);
    }
    if (options.socketPath.empty())
        return fail("serve needs --socket PATH", kExitUsage);

    kbsim::SimServer server(options);
    std::string error;
    if (!server.listen(error))
        return fail(error, kExitFailed);
    if (!handleSignals())
        return fail("cannot set up signal handling", kExitFailed);
    std::printf("vornik-kbsim: keyboard ready at %s (firmware %d.%d, %s)\n",
                options.socketPath.c_str(), options.firmware[0], options.firmware[1],
                options.startPlugged ? "plugged" : "unplugged");
    std::fflush(stdout);
    server.run(signalPipe[0]);
    return 0;
}

// The PID of mockdev's command, or -1 before it starts.
pid_t commandPid = -1;

// SIGCHLD wakes run through the same pipe; mockdev then uses waitpid to tell a finished command
// from a stop request.
void onChildEnded(int) {
    onSignal(0);
}

constexpr const char* kPreload = "libumockdev-preload.so.0";

// True when the umockdev preload library is named anywhere in LD_PRELOAD, which keeps the restart
// below from repeating.
bool underPreload() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, kPreload);
}

// mockdev runs under umockdev's preload library itself, as umockdev's
// uevents are built from the testbed's /sys, which only the preload shows;
// until the testbed exists the library passes every call through.
[[noreturn]] void restartUnderPreload(char* argv[]) {
    // The preload library goes in front of any existing LD_PRELOAD entries. UMOCKDEV_DIR is
    // removed so the restarted process starts without an inherited testbed directory. execv
    // replaces this process with the same binary and the same arguments.
    std::string preload = kPreload;
    if (const char* existing = std::getenv("LD_PRELOAD"); existing && *existing)
        preload += std::string(":") + existing;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::unsetenv("UMOCKDEV_DIR");
    ::execv("/proc/self/exe", argv);
    // Reached only when execv failed.
    std::fprintf(stderr, "vornik-kbsim: cannot restart under %s: %s\n", kPreload,
                 std::strerror(errno));
    std::exit(kExitFailed);
}

// The command, which inherits the preload and the testbed's $UMOCKDEV_DIR,
// so that it sees the testbed instead of the machine's /sys and /dev; it
// ends with us.
pid_t startUnderPreload(const std::vector<std::string>& command) {
    // The parent gets the child's PID, or -1 when fork fails. In the child, PR_SET_PDEATHSIG sends
    // SIGTERM if this process dies, and SIGPIPE is reset because an ignored signal stays ignored
    // across exec. execvp searches PATH; if it fails, the child exits with 127 through _exit,
    // which skips the parent's exit handlers and stdio buffers.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::fprintf(stderr, "vornik-kbsim: cannot run %s: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
}

// Everything after "--" is the command, taken as it stands even if it contains options of ours.
// --from and --node-mode belong to mockdev, and every other option goes through takeServeOption.
int mockdev(const std::vector<std::string>& args) {
    kbsim::SimServer::Options options;
    options.defaultKeymap = KeyMatrix;
    std::string recordFile;
    std::optional<unsigned> nodeMode;
    std::vector<std::string> command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            command.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (args[i] == "--from" && i + 1 < args.size()) {
            recordFile = args[++i];
            continue;
        }
        if (args[i] == "--node-mode" && i + 1 < args.size()) {
            // The range check and the octal-digit check must both pass; the digit check also
            // rejects signs and the digits 8 and 9. The value is then read in base 8, so 660
            // becomes 0660, which is 432 in decimal.
            const auto mode = kbsim::parseNumber("0" + args[++i], 0, 07777);
            const bool octal = args[i].find_first_not_of("01234567") == std::string::npos;
            if (!mode || !octal)
                return fail("--node-mode wants an octal mode such as 660, not '" + args[i] + "'",
                            kExitUsage);
            nodeMode = static_cast<unsigned>(std::stoul(args[i], nullptr, 8));
            continue;
        }
        if (const auto error = takeServeOption(args, i, options))
            return fail(*error, kExitUsage);
    }
    if (options.socketPath.empty())
        return fail("mockdev needs --socket PATH", kExitUsage);
    if (command.empty())
        return fail("mockdev needs a command after --", kExitUsage);

    // The built-in record is used unless --from names a file. That file must parse, name at least
    // one node and give every node a report descriptor.
    DiagnosticRecord keyboard = kbsim::simulatedKeyboardRecord();
    if (!recordFile.empty()) {
        std::ifstream file(recordFile, std::ios::binary);
        if (!file)
            return fail("cannot read " + recordFile, kExitFailed);
        std::ostringstream text;
        text << file.rdbuf();
        ParsedRecord parsed = parseRecord(text.str());
        if (!parsed.error.empty())
            return fail(recordFile + ": " + parsed.error, kExitFailed);
        if (parsed.record.nodes.empty())
            return fail(recordFile + " names no hidraw node of the keyboard", kExitFailed);
        for (const auto& node : parsed.record.nodes)
            if (node.reportDescriptor.empty())
                return fail(recordFile + ": " + node.devnode + " has no report descriptor",
                            kExitFailed);
        keyboard = std::move(parsed.record);
    }

    kbsim::SimServer server(options);
    std::string error;
    if (!server.listen(error))
        return fail(error, kExitFailed);
    if (!handleSignals())
        return fail("cannot set up signal handling", kExitFailed);
    // SA_NOCLDSTOP keeps the command's stops and continues from waking the loop; only its end
    // does.
    struct sigaction childAction {};
    childAction.sa_handler = onChildEnded;
    sigemptyset(&childAction.sa_mask);
    childAction.sa_flags = SA_NOCLDSTOP;
    sigaction(SIGCHLD, &childAction, nullptr);

    // The testbed is given the server, and it is told of the plug here only if the keyboard starts
    // plugged.
    kbsim::HidrawTestbed testbed(server, std::move(keyboard));
    if (nodeMode)
        testbed.setNodeMode(*nodeMode);
    if (options.startPlugged)
        testbed.plugged();
    std::printf("vornik-kbsim: keyboard ready at %s as hidraw nodes in %s (firmware %d.%d, %s)\n",
                options.socketPath.c_str(), testbed.rootDir().c_str(), options.firmware[0],
                options.firmware[1], options.startPlugged ? "plugged" : "unplugged");
    std::fflush(stdout);
    // The command starts after the testbed exists, so it inherits the testbed's environment.
    // startUnderPreload returns -1 only when fork fails.
    commandPid = startUnderPreload(command);
    if (commandPid < 0)
        return fail(std::string("cannot start the command: ") + std::strerror(errno), kExitFailed);

    int status = 0;
    // run returns whenever the pipe holds a byte, so the pipe is drained before the next run. A
    // waitpid result of 0 means the command is still running, so the wake came from SIGINT or
    // SIGTERM.
    for (;;) {
        server.run(signalPipe[0]);
        char drained[64];
        // Reading stops at the first short read or failure, which leaves the pipe empty.
        while (::read(signalPipe[0], drained, sizeof drained) == sizeof drained) {
        }
        const pid_t ended = ::waitpid(commandPid, &status, WNOHANG);
        if (ended == commandPid)
            break;
        if (ended == 0) {
            // Asked to stop: the command goes first, then the keyboard.
            ::kill(commandPid, SIGTERM);
            ::waitpid(commandPid, &status, 0);
            break;
        }
    }
    // The command's exit code passes through. A command killed by a signal gives 128 plus the
    // signal number, so SIGTERM gives 143.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// --socket may stand anywhere; every other word belongs to the control command.
int control(const std::vector<std::string>& args) {
    std::string socketPath;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--socket" && i + 1 < args.size())
            socketPath = args[++i];
        else
            words.push_back(args[i]);
    }
    if (socketPath.empty())
        return fail("ctl needs --socket PATH", kExitUsage);
    // Check the command here too, so that a wrong one is reported even
    // without a simulator to ask.
    const auto parsed = kbsim::parseControl(words);
    if (!parsed.request)
        return fail(parsed.error + " (see vornik-kbsim --help)", kExitUsage);
    const int fd = simwire::connectTo(socketPath);
    if (fd < 0)
        return fail("no simulator answers at " + socketPath, kExitFailed);
    // The words are joined with single spaces, and the simulator splits them again.
    std::string command;
    for (const auto& word : words)
        command += (command.empty() ? "" : " ") + word;
    if (!simwire::sendFrame(fd, simwire::kControl,
                            std::vector<std::uint8_t>(command.begin(), command.end()))) {
        ::close(fd);
        return fail("the simulator at " + socketPath + " went away", kExitFailed);
    }
    simwire::FrameReader reader;
    std::string text;
    int status = -1;
    // Frames are read until the simulator closes its side. The first byte of the first non-empty
    // reply frame is the status, and all other bytes are text.
    while (auto frame = simwire::receiveFrame(fd, reader)) {
        if (frame->type != simwire::kControlReply)
            continue;
        auto begin = frame->payload.begin();
        if (status < 0 && begin != frame->payload.end())
            status = *begin++;
        text.append(begin, frame->payload.end());
    }
    ::close(fd);
    if (status < 0)
        return fail("the simulator at " + socketPath + " gave no answer", kExitFailed);
    // On failure the text goes to stderr with status 1. On success it goes to stdout, with a
    // newline added when missing.
    if (status != 0)
        return fail(text, kExitFailed);
    std::fputs(text.c_str(), stdout);
    if (!text.empty() && text.back() != '\n')
        std::fputc('\n', stdout);
    return 0;
}

} // namespace

// --help counts only before a "--", so a mockdev command can take its own --help. mockdev restarts
// once under the preload library; the restarted process finds the library in LD_PRELOAD and goes
// on to mockdev.
int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    const auto commandStart = std::find(args.begin(), args.end(), "--");
    if (args[0] == "--help" || args[0] == "-h" ||
        std::find(args.begin(), commandStart, "--help") != commandStart) {
        printUsage(stdout);
        return 0;
    }
    const std::string mode = args[0];
    args.erase(args.begin());
    if (mode == "serve")
        return serve(args);
    if (mode == "mockdev") {
        if (!underPreload())
            restartUnderPreload(argv);
        return mockdev(args);
    }
    if (mode == "ctl")
        return control(args);
    return fail("unknown command '" + mode + "' (use serve, mockdev or ctl; see --help)",
                kExitUsage);
}
