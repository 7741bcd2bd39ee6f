#include "service/ForegroundPick.h"

#include "foreground/Foreground.h"

#include <utility>

namespace vornik {

namespace {

// How often a source that does not tell of changes is asked while waiting.
constexpr std::chrono::milliseconds kPollPeriod{250};

} // namespace

ForegroundPick::ForegroundPick(ForegroundSource& source, std::chrono::milliseconds longest)
    : source_(source)
    , longest_(longest) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { end({}); });
    connect(&poll_, &QTimer::timeout, this, &ForegroundPick::check);
}

void ForegroundPick::start(pid_t asker, Answer answer) {
    end({});
    answer_ = std::move(answer);
    asker_ = asker;
    before_ = source_.current();
    deadline_.start(longest_);
    if (!source_.pushesChanges())
        poll_.start(kPollPeriod);
}

void ForegroundPick::cancel() {
    end({});
}

void ForegroundPick::foregroundChanged() {
    if (answer_)
        check();
}

void ForegroundPick::check() {
    const auto window = source_.current();
    if (!window || window == before_ || (asker_ != 0 && window->pid == asker_))
        return;
    // A window whose program cannot be named (another user's, say) is passed
    // over: the user may switch on to the one meant.
    before_ = window;
    if (const auto program = ProgramToLink(*window, ApplicationFolders()))
        end(QString::fromStdString(program->string()));
}

void ForegroundPick::end(const QString& program) {
    deadline_.stop();
    poll_.stop();
    before_.reset();
    if (Answer answer = std::exchange(answer_, nullptr))
        answer(program);
}

} // namespace vornik
