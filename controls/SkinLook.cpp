#include "controls/SkinLook.h"

#include "controls/LookCache.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace vornik {

namespace {

// The decodings asked ahead, taken in the order asked by a few threads: one
// fewer than the processor has cores, so that the window being built beside
// them keeps a core of its own, and at least one.
class AheadDecoders {
public:
    static AheadDecoders& instance() {
        // Never destroyed: a decoding may still run while the program ends.
        static auto* decoders = new AheadDecoders;
        return *decoders;
    }

    // `owner` names the decoding for settle.
    std::future<QImage> decode(const void* owner, std::filesystem::path file) {
        std::packaged_task<QImage()> task([file = std::move(file)] {
            QImage image;
            LoadCachedImage(LookCache::user(), file, image);
            return image;
        });
        std::future<QImage> result = task.get_future();
        const std::lock_guard lock(mutex_);
        waiting_.push_back({owner, std::move(task)});
        if (working_ < most_) {
            try {
                std::thread([this] { work(); }).detach();
                ++working_;
            } catch (const std::system_error&) {
                // No thread to spare: the look is decoded when first shown.
                waiting_.pop_back();
                return {};
            }
        }
        return result;
    }

    // Drops the decoding of `owner` when no thread has begun it, else waits
    // until it is done.
    void settle(const void* owner, const std::future<QImage>& result) {
        {
            const std::lock_guard lock(mutex_);
            const auto found = std::ranges::find(waiting_, owner, &Waiting::owner);
            if (found != waiting_.end()) {
                waiting_.erase(found);
                return;
            }
        }
        result.wait();
    }

private:
    AheadDecoders()
        : most_(std::max(2u, std::thread::hardware_concurrency()) - 1) {}

    void work() {
        std::unique_lock lock(mutex_);
        while (!waiting_.empty()) {
            std::packaged_task<QImage()> task = std::move(waiting_.front().task);
            waiting_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
        --working_;
    }

    struct Waiting {
        const void* owner;
        std::packaged_task<QImage()> task;
    };
    std::mutex mutex_;
    std::deque<Waiting> waiting_;
    std::size_t working_ = 0;
    std::size_t most_;
};

} // namespace

SkinLook::Source::~Source() {
    if (ahead.valid())
        AheadDecoders::instance().settle(this, ahead);
}

SkinLook::SkinLook(QImage image)
    : source_(std::make_shared<Source>()) {
    source_->image = std::move(image);
    source_->decoded = true;
}

SkinLook SkinLook::FromFile(std::filesystem::path file) {
    SkinLook look;
    look.source_ = std::make_shared<Source>();
    look.source_->file = std::move(file);
    return look;
}

void SkinLook::DecodeAhead() const {
    if (!source_ || source_->decoded || source_->ahead.valid())
        return;
    source_->ahead = AheadDecoders::instance().decode(source_.get(), source_->file);
}

const QImage& SkinLook::image() const {
    static const QImage none;
    if (!source_)
        return none;
    if (!source_->decoded) {
        source_->decoded = true;
        if (source_->ahead.valid())
            source_->image = source_->ahead.get();
        else
            LoadCachedImage(LookCache::user(), source_->file, source_->image);
    }
    return source_->image;
}

bool SkinLook::isDecoded() const {
    return !source_ || source_->decoded;
}

} // namespace vornik
