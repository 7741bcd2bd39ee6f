// The foreground check against a real X server: Xvfb and a small window
// manager started by the test itself on a free display, so it runs in the
// normal test command, which has no display of its own.
#include "foreground/ForegroundProcess.h"

#include "foreground/X11ForegroundSource.h"
#include "tests/support/EventLoop.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Upper bound on each wait for a started program, and the default limit for eventually.
constexpr auto kStartLimit = 15s;
// A path supplied at build time: it is run as the window's argv[0] and compared, after
// fs::canonical, with the executable found.
constexpr const char* kTestWindow = FOREGROUND_TEST_WINDOW;

// Tries each PATH entry in order and returns the first executable match, falling back to
// /usr/bin:/bin when PATH is unset. For example, "/a:/b" tries /a/name and then /b/name.
std::optional<fs::path> findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const fs::path candidate = fs::path(folders.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // With no colon left, the last entry has just been tried and the loop ends.
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    }
    return std::nullopt;
}

// The condition is always tried at least once and then every 50 ms. False means it never held
// before the limit passed.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = kStartLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A program started for the test with DISPLAY set, ended when the object goes.
// `readyFd`, when given, becomes the child's descriptor 3 (Xvfb's -displayfd).
class Child {
public:
    Child(std::vector<std::string> argv, const std::string& display, int readyFd = -1,
          bool quiet = true) {
        // The parent keeps the pid and returns, and the child sets up its descriptors and
        // environment and then execs. A failed fork leaves pid_ at -1, which stop ignores.
        pid_ = fork();
        if (pid_ != 0)
            return;
        if (readyFd >= 0) {
            // If readyFd already is 3, dup2 does nothing and the O_CLOEXEC flag the pipe was made
            // with stays. So the flag is cleared explicitly, letting Xvfb inherit the descriptor.
            dup2(readyFd, 3);
            fcntl(3, F_SETFD, 0);
        }
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // An empty display leaves any inherited DISPLAY untouched.
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        // argv is this object's own copy, so the buffers taken with data() stay valid for execvp.
        execvp(args[0], args.data());
        // Reached only when exec failed. _exit skips the atexit handlers the forked copy
        // inherited, and 127 is the shell's status for a command that could not be run.
        _exit(127);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const {
        if (pid_ > 0)
            kill(pid_, number);
    }
    void stop() {
        if (pid_ <= 0)
            return;
        // SIGCONT first, so a child stopped by SIGSTOP can act on the SIGTERM.
        kill(pid_, SIGCONT);
        kill(pid_, SIGTERM);
        // Reaps the child within 5 s or falls back to SIGKILL and a blocking wait, so no zombie is
        // left.
        if (!eventually([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5s)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // Marks the child gone, so a later stop or the destructor does nothing.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// An Xvfb server on a free display (or on a given one, to restart it there).
class XServer {
public:
    explicit XServer(std::optional<int> number = std::nullopt) {
        // Xvfb writes the display number it uses, ended by a newline, to the -displayfd
        // descriptor, and this pipe carries it back.
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> argv = {"Xvfb"};
        // Without a number Xvfb picks a free display itself.
        if (number)
            argv.push_back(":" + std::to_string(*number));
        argv.insert(argv.end(), {"-displayfd", "3", "-screen", "0", "1280x1024x24", "-noreset",
                                 "-nolisten", "tcp"});
        server_.emplace(argv, std::string{}, ready[1]);
        // With this copy of the write end closed, read returns 0 once the child has exited or its
        // exec has failed, which ends the loop early.
        close(ready[1]);
        std::string text;
        pollfd fd{ready[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        // Reads until a newline arrives, the pipe ends or kStartLimit passes. The 100 ms poll
        // keeps the deadline checked.
        while (text.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            if (poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[32];
            const ssize_t count = read(ready[0], buffer, sizeof buffer);
            if (count <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(count));
        }
        close(ready[0]);
        // Only a complete line counts: "7\n" gives display 7. Otherwise number_ stays empty and
        // running() is false.
        if (text.find('\n') != std::string::npos)
            number_ = std::stoi(text);
    }

    bool running() const { return number_.has_value(); }
    int number() const { return number_.value_or(-1); }
    std::string display() const { return ":" + std::to_string(number()); }
    Child& process() { return *server_; }

private:
    std::optional<Child> server_;
    std::optional<int> number_;
};

// Whether a window manager has announced itself on the display.
bool windowManagerRunning(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool running = false;
    if (xcb_connection_has_error(c) == 0) {
        constexpr std::string_view name = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, name.size(), name.data()), nullptr);
        if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // A window manager is taken to be running only if the root property holds exactly one
            // 32-bit window id (4 bytes).
            running = property != nullptr && xcb_get_property_value_length(property) == 4;
            std::free(property);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return running;
}

class ForegroundProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!findProgram("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(findProgram("jwm")) << "jwm is not installed (scripts/setup.sh installs it)";
        ::unsetenv("DISPLAY");
        // A plain window manager configuration: the system one starts a tray.
        config_ = fs::path(std::getenv("HOME")) / "jwmrc";
        std::ofstream(config_)
            << "<?xml version=\"1.0\"?>\n<JWM><FocusModel>click</FocusModel></JWM>\n";
    }

    bool startServer(std::optional<int> number = std::nullopt) {
        // The old server is stopped before the new one starts, which matters when it restarts on
        // the same number.
        server_.reset();
        server_.emplace(number);
        return server_->running();
    }
    bool startWindowManager() {
        // emplace ends any previous window manager before starting this one.
        windowManager_.emplace(std::vector<std::string>{"jwm", "-f", config_.string()},
                               server_->display());
        return eventually([this] { return windowManagerRunning(server_->display()); });
    }
    Child& openWindow(std::vector<std::string> options = {}) {
        options.insert(options.begin(), kTestWindow);
        // A std::list keeps each Child at a fixed address, so the returned reference survives
        // later windows. Output is not silenced.
        return windows_.emplace_back(options, server_->display(), -1, false);
    }

    std::optional<ForegroundProcess> findWithin(ForegroundProcessFinder& finder, pid_t pid) {
        std::optional<ForegroundProcess> found;
        // Keeps the last result even when it is another process, so a caller that times out sees
        // what was active at the end.
        eventually([&] {
            found = finder.find();
            return found && found->pid == pid;
        });
        return found;
    }

    // Nothing now and for a while after: a window that is active for good, not
    // a moment between two windows.
    static bool nothingFromNowOn(ForegroundProcessFinder& finder) {
        // First waits for find to give nothing, then requires it to stay so across five samples
        // 100 ms apart.
        if (!eventually([&] { return !finder.find(); }))
            return false;
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(100ms);
            if (finder.find())
                return false;
        }
        return true;
    }

    fs::path config_;
    std::optional<XServer> server_;
    std::optional<Child> windowManager_;
    std::list<Child> windows_;
};

TEST(ForegroundProcessNoDisplay, NothingWithoutAReachableDisplay) {
    ::unsetenv("DISPLAY");
    ForegroundProcessFinder fromEnvironment;
    EXPECT_EQ(fromEnvironment.find(), std::nullopt);
    EXPECT_EQ(fromEnvironment.find(), std::nullopt);
    // A display number no test server here is started on.
    ForegroundProcessFinder noServer(":64999");
    EXPECT_EQ(noServer.find(), std::nullopt);
}

TEST(ForegroundProcessNoDisplay, ExecutableOfAProcessEvenAfterItsFileWasReplaced) {
    const auto self = ProcessExecutable(getpid());
    ASSERT_TRUE(self);
    // Compared with the kernel's own link for this process.
    EXPECT_EQ(self->executable, fs::read_symlink("/proc/self/exe"));
    EXPECT_EQ(self->fileName, self->executable.filename().string());

    // A running program whose file is removed, as after an upgrade, keeps its name.
    const fs::path copy = fs::path(std::getenv("HOME")) / "sleeper";
    // A copy under a new name, so the file can be removed without touching the system's sleep.
    fs::copy_file(*findProgram("sleep"), copy);
    Child sleeper({copy.string(), "30"}, {});
    ASSERT_TRUE(eventually([&] {
        const auto p = ProcessExecutable(sleeper.pid());
        return p && p->fileName == "sleeper";
    }));
    // Linux then shows the exe link with " (deleted)" appended, yet the expectations want the
    // plain path and name.
    fs::remove(copy);
    const auto removed = ProcessExecutable(sleeper.pid());
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->fileName, "sleeper");
    EXPECT_EQ(removed->executable, copy);

    // Pid 0, a negative pid and one above any pid the kernel hands out each give nothing.
    for (const pid_t pid : {0, -1, 0x7FFFFFF0})
        EXPECT_EQ(ProcessExecutable(pid), std::nullopt) << pid;
}

TEST_F(ForegroundProcessTest, FollowsTheActiveWindowsProgram) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startWindowManager());
    ForegroundProcessFinder finder(server_->display());

    const Child& first = openWindow();
    const auto found = findWithin(finder, first.pid());
    ASSERT_TRUE(found) << "the window manager never activated the test window";
    EXPECT_EQ(found->pid, first.pid());
    EXPECT_EQ(found->fileName, "foreground-test-window");
    // canonical resolves the build path, so relative parts or symlinks do not break the
    // comparison.
    EXPECT_EQ(found->executable, fs::canonical(kTestWindow));

    const Child& second = openWindow();
    // A later window takes over from the first.
    EXPECT_TRUE(findWithin(finder, second.pid()));
}

TEST_F(ForegroundProcessTest, AWindowWithoutPidIsFoundThroughTheServer) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startWindowManager());
    ForegroundProcessFinder finder(server_->display());

    // The server knows the pid of its local client (X resource extension).
    const Child& withoutPid = openWindow({"--no-pid"});
    // No _NET_WM_PID is set, so the pid can only come from the server's record of the client.
    const auto found = findWithin(finder, withoutPid.pid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileName, "foreground-test-window");
    const auto window = finder.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title, "foreground test window");
}

TEST_F(ForegroundProcessTest, NothingForAWindowFromAnotherMachine) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startWindowManager());
    ForegroundProcessFinder finder(server_->display());

    // The odd window follows one that was found, so "nothing" shows it is active.
    ASSERT_TRUE(findWithin(finder, openWindow().pid()));
    // --machine labels the window with another host name.
    openWindow({"--machine", "elsewhere.example"});
    EXPECT_TRUE(nothingFromNowOn(finder));
}

TEST_F(ForegroundProcessTest, NothingUntilAWindowManagerSetsTheActiveWindow) {
    ASSERT_TRUE(startServer());
    ::setenv("DISPLAY", server_->display().c_str(), 1);
    ForegroundProcessFinder finder; // from DISPLAY, as the service does
    const Child& window = openWindow();
    // Ten samples 100 ms apart: with no window manager the mapped window still gives nothing.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(finder.find(), std::nullopt);
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(startWindowManager());
    EXPECT_TRUE(findWithin(finder, window.pid()));
}

TEST_F(ForegroundProcessTest, ConnectsAgainAfterTheServerRestarts) {
    // A number far above those other servers take first, so that none takes
    // it while this one is away.
    int number = 400 + static_cast<int>(getpid() % 400);
    while (!startServer(number) && number < 1000)
        ++number;
    ASSERT_TRUE(server_->running());
    ASSERT_TRUE(startWindowManager());
    ForegroundProcessFinder finder(server_->display());
    ASSERT_TRUE(findWithin(finder, openWindow().pid()));

    // Clients and the window manager go before the server.
    windows_.clear();
    windowManager_.reset();
    server_->process().stop();
    EXPECT_EQ(finder.find(), std::nullopt);
    EXPECT_EQ(finder.find(), std::nullopt);

    // The same number, so the finder, which keeps its display name, can reach the new server.
    ASSERT_TRUE(startServer(number));
    ASSERT_TRUE(startWindowManager());
    EXPECT_TRUE(findWithin(finder, openWindow().pid()));
}

TEST_F(ForegroundProcessTest, AStoppedServerNeverHangsTheCheck) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startWindowManager());
    ForegroundProcessFinder finder(server_->display());
    const pid_t window = openWindow().pid();
    ASSERT_TRUE(findWithin(finder, window));

    // The stopped server keeps its sockets open but answers nothing.
    server_->process().signal(SIGSTOP);
    // The open connection's request, then a new connection's handshake, then
    // the handshake still left waiting: each call comes back.
    for (int call = 0; call < 3; ++call) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(finder.find(), std::nullopt);
        // Each call must come back within 5 s instead of blocking on the frozen server.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "call " << call;
    }
    server_->process().signal(SIGCONT);
    EXPECT_TRUE(findWithin(finder, window));
}

} // namespace
} // namespace vornik

namespace vornik {
namespace {

// User plus system CPU time of this process. Seconds and microseconds are summed separately, and
// chrono's addition carries any overflow of the microseconds.
std::chrono::microseconds cpuTimeUsed() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

TEST_F(ForegroundProcessTest, TheX11SourceTellsOfEachNewActiveWindowUnasked) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startWindowManager());
    X11ForegroundSource source(server_->display());
    int told = 0;
    source.setChangeCallback([&] { ++told; });

    for (int i = 0; i < 2; ++i) {
        told = 0;
        const Child& window = openWindow();
        // told is raised only by the callback, so a new window has to be told while events run,
        // without any call to current.
        ASSERT_TRUE(test::processEventsUntil([&] { return told > 0; }))
            << "no change told for window " << i;
        ASSERT_TRUE(eventually([&] {
            const auto now = source.current();
            return now && now->pid == window.pid();
        }));
    }

    // A server that goes away leaves its socket readable for good: the source
    // stops watching it rather than spinning on it.
    windows_.clear();
    windowManager_.reset();
    server_->process().stop();
    // The first 200 ms let the source see the closed connection. Over the next 500 ms, a loop
    // spinning on the readable socket would use far more than 250 ms of CPU.
    test::processEventsUntil([] { return false; }, 200ms);
    const auto before = cpuTimeUsed();
    test::processEventsUntil([] { return false; }, 500ms);
    EXPECT_LT(cpuTimeUsed() - before, 250ms);
    EXPECT_EQ(source.current(), std::nullopt);
}

} // namespace
} // namespace vornik
