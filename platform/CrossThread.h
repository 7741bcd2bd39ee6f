#pragma once

// Hand-overs between threads through Qt's event queues. Qt takes its own locks
// inside the library, where the thread sanitizer cannot see them, so an object
// written on one thread and read on another after a posted event or a queued
// call would look like a race to it. The sending side announces the hand-over
// of `object` before it posts; the receiving side takes it over before it
// reads. In builds without the thread sanitizer both are nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace vornik {

inline void handOver([[maybe_unused]] const void* object) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(object));
#endif
}

inline void takeOver([[maybe_unused]] const void* object) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(object));
#endif
}

} // namespace vornik
