// How controls reach their parent window, and the timers tests drive by hand.
#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;
using Message = std::tuple<std::uint32_t, std::int64_t, std::int64_t>;

// A widget that takes numbered messages, recording each in arrival order and answering every one
// with `answer`.
class RecordingWindow : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.emplace_back(message, wParam, lParam);
        return answer;
    }
    std::vector<Message> received;
    std::int64_t answer = 0;
};

TEST(MessageWindow, SendAnswersAtOncePostQueuesInOrder) {
    RecordingWindow window;
    window.answer = 7;
    // A send reaches the receiver at once and returns its answer.
    EXPECT_EQ(SendMessage(&window, 0x111, 1, 2), 7);
    PostMessage(&window, 0x4E4, 0, 0);
    PostMessage(&window, 0x591, 17, 3);
    EXPECT_EQ(window.received.size(), 1u) << "posts wait for the event loop";
    QCoreApplication::processEvents();
    // Once the event loop runs, the posts arrive after the send, in the order they were posted.
    EXPECT_EQ(window.received,
              (std::vector<Message>{{0x111, 1, 2}, {0x4E4, 0, 0}, {0x591, 17, 3}}));

    QWidget plain; // takes no numbered messages
    // A widget that is no MessageReceiver answers 0, as does a null window; a post to null must
    // simply return.
    EXPECT_EQ(SendMessage(&plain, 0x111, 1, 2), 0);
    EXPECT_EQ(SendMessage(nullptr, 0x111, 1, 2), 0);
    PostMessage(nullptr, 0x111, 1, 2);
}

TEST(MessageWindow, APostToAWindowThatIsGoneIsDropped) {
    auto window = std::make_unique<RecordingWindow>();
    PostMessage(window.get(), 0x4E4, 0, 0);
    // The receiver is destroyed while its post is still queued.
    window.reset();
    QCoreApplication::processEvents(); // nothing runs, nothing crashes
}

TEST(MessageWindow, WindowsTravelInParameters) {
    QWidget button;
    EXPECT_EQ(windowFromParam(windowParam(&button)), &button);
    // The first half goes in the low 16 bits and the second in the next 16: 0xFF << 16 | 0x1234 is
    // 0xFF1234.
    EXPECT_EQ(makeParam(0x1234, 0xFF), 0xFF1234);
    EXPECT_EQ(lowWord(0xFF1234), 0x1234);
    EXPECT_EQ(highWord(0xFF1234), 0xFF);
}

TEST(ManualTimers, FireInTimeOrderAndFollowStopsAndRestarts) {
    // Time moves only when advance is called, and within it the timers fire in the order they fall
    // due.
    ManualTimers timers;
    std::vector<std::pair<char, std::chrono::milliseconds>> ticks;
    std::unique_ptr<ControlTimer> fast;
    std::unique_ptr<ControlTimer> slow;
    int fastTicks = 0;
    fast = timers.create([&] {
        ticks.emplace_back('f', timers.now());
        // Ticks come at 100, 200 and 300 ms; restarting from the third tick moves the next one to
        // 300 + 500 = 800 ms.
        if (++fastTicks == 3)
            fast->start(500ms); // a repeat that changes its pace from its own tick
    });
    // Ticks every 250 ms, at 250, 500, 750 and 1000 ms, fall between the fast ticks by time.
    slow = timers.create([&] { ticks.emplace_back('s', timers.now()); });
    fast->start(100ms);
    slow->start(250ms);
    timers.advance(1000ms);
    const std::vector<std::pair<char, std::chrono::milliseconds>> expected = {
        {'f', 100ms}, {'f', 200ms}, {'s', 250ms}, {'f', 300ms},
        {'s', 500ms}, {'s', 750ms}, {'f', 800ms}, {'s', 1000ms}};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(timers.now(), 1000ms);

    ticks.clear();
    slow->stop();
    fast.reset(); // destroyed timers never fire
    timers.advance(2000ms);
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(slow->isActive());
}

} // namespace
} // namespace vornik
