#pragma once

#include <cstdint>
#include <mutex>

namespace vornik {

// Whether input is reported, switched on one thread and asked on a reader
// thread that may still be working through input from before the switch. A
// switch takes effect from a mark in the input's own order (a request
// sequence number, an event time): input marked earlier keeps the setting it
// had, so nothing typed while delivery was off slips through late.
class EnableSwitch {
public:
    explicit EnableSwitch(bool on)
        : before_(on)
        , after_(on) {}

    void set(bool on, std::uint64_t from) {
        const std::lock_guard lock(mutex_);
        // Input between the previous switch and this one had the previous
        // switch's setting.
        before_ = after_;
        after_ = on;
        from_ = from;
    }

    [[nodiscard]] bool enabledAt(std::uint64_t mark) const {
        const std::lock_guard lock(mutex_);
        return mark >= from_ ? after_ : before_;
    }

private:
    mutable std::mutex mutex_;
    bool before_ = true;
    bool after_ = true;
    std::uint64_t from_ = 0;
};

} // namespace vornik
