// vornik-kbsim: the keyboard, simulated. "serve" is the keyboard behind a
// Unix socket (point the service at it with VORNIK_HID=sim:PATH); "ctl"
// drives a running simulator and reads its state and log.
#include "device/SimWire.h"
#include "keys/KeyMatrix.h"
#include "tools/kbsim/KeyboardActions.h"
#include "tools/kbsim/SimServer.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace vornik;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

void printUsage(FILE* stream) {
    std::fprintf(stream,
                 "usage: vornik-kbsim serve --socket PATH [--log FILE] [--firmware A.B]\n"
                 "                          [--relaxed-timing] [--unplugged]\n"
                 "       vornik-kbsim ctl --socket PATH VERB [ARGUMENTS]\n\n"
                 "serve runs the keyboard until Ctrl+C; the service reaches it with\n"
                 "VORNIK_HID=sim:PATH. --relaxed-timing stops checking the waits between\n"
                 "reports; --unplugged starts with the keyboard unplugged.\n\n%s",
                 kbsim::controlUsage().c_str());
}

int fail(const std::string& text, int status) {
    std::fprintf(stderr, "vornik-kbsim: %s\n", text.c_str());
    return status;
}

int serve(const std::vector<std::string>& args) {
    kbsim::SimServer::Options options;
    options.defaultKeymap = KeyMatrix; // as the keyboard leaves the factory
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--socket" && hasValue) {
            options.socketPath = args[++i];
        } else if (arg == "--log" && hasValue) {
            options.logFile = args[++i];
        } else if (arg == "--firmware" && hasValue) {
            const std::string version = args[++i];
            const auto dot = version.find('.');
            const auto major = kbsim::parseNumber(version.substr(0, dot), 0, 255);
            const auto minor = dot == std::string::npos
                                   ? std::nullopt
                                   : kbsim::parseNumber(version.substr(dot + 1), 0, 255);
            if (!major || !minor)
                return fail("--firmware wants A.B with numbers 0 to 255, not '" + version + "'",
                            kExitUsage);
            options.firmware = {static_cast<std::uint8_t>(*major),
                                static_cast<std::uint8_t>(*minor)};
        } else if (arg == "--relaxed-timing") {
            options.checkTiming = false;
        } else if (arg == "--unplugged") {
            options.startPlugged = false;
        } else {
            return fail("unknown or incomplete option '" + arg + "' (see --help)", kExitUsage);
        }
    }
    if (options.socketPath.empty())
        return fail("serve needs --socket PATH", kExitUsage);

    kbsim::SimServer server(options);
    std::string error;
    if (!server.listen(error))
        return fail(error, kExitFailed);
    if (::pipe2(signalPipe, O_CLOEXEC) != 0)
        return fail("cannot set up signal handling", kExitFailed);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("vornik-kbsim: keyboard ready at %s (firmware %d.%d, %s)\n",
                options.socketPath.c_str(), options.firmware[0], options.firmware[1],
                options.startPlugged ? "plugged" : "unplugged");
    std::fflush(stdout);
    server.run(signalPipe[0]);
    return 0;
}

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
    if (status != 0)
        return fail(text, kExitFailed);
    std::fputs(text.c_str(), stdout);
    if (!text.empty() && text.back() != '\n')
        std::fputc('\n', stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" ||
        std::find(args.begin(), args.end(), "--help") != args.end()) {
        printUsage(stdout);
        return 0;
    }
    const std::string mode = args[0];
    args.erase(args.begin());
    if (mode == "serve")
        return serve(args);
    if (mode == "ctl")
        return control(args);
    return fail("unknown command '" + mode + "' (use serve or ctl; see --help)", kExitUsage);
}
