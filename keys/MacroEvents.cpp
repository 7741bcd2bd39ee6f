/*
 * Edits a fixed area of event slots that holds a list without gaps, ended by the first end-mark
 * event. Every operation first recounts the events with countEvents. It then checks the positions
 * and the free room, and moves the slots with standard algorithms so the list stays without gaps.
 */
#include "keys/MacroEvents.h"

#include <algorithm>

namespace vornik {

std::size_t countEvents(const MacroEventArea& area) {
    const auto end =
        std::find_if(area.begin(), area.end(), [](const MacroEvent& e) { return e.isEndMark(); });
    // A full area with no end mark counts all kMacroEventCount slots.
    return static_cast<std::size_t>(end - area.begin());
}

bool appendEvent(MacroEventArea& area, MacroEvent event) {
    const std::size_t count = countEvents(area);
    // Refusing an end mark keeps the list from being cut short at the new event.
    if (count == area.size() || event.isEndMark()) {
        return false;
    }
    area[count] = event;
    return true;
}

bool insertEventsAfter(MacroEventArea& area, std::size_t position,
                       std::span<const MacroEvent> events) {
    const std::size_t count = countEvents(area);
    // The position must hold an event, so nothing can be inserted before the first one. Because
    // count never exceeds the size, the room check cannot underflow. With 5 events, position 2 and
    // 3 new events, slots 3–4 move to 6–7 and the new events fill slots 3–5.
    if (position >= count || events.size() > area.size() - count ||
        std::any_of(events.begin(), events.end(),
                    [](const MacroEvent& e) { return e.isEndMark(); })) {
        return false;
    }
    const auto at = area.begin() + static_cast<std::ptrdiff_t>(position + 1);
    std::move_backward(at, area.begin() + static_cast<std::ptrdiff_t>(count),
                       area.begin() + static_cast<std::ptrdiff_t>(count + events.size()));
    std::copy(events.begin(), events.end(), at);
    return true;
}

bool removeEvent(MacroEventArea& area, std::size_t position) {
    const std::size_t count = countEvents(area);
    if (position >= count) {
        return false;
    }
    std::move(area.begin() + static_cast<std::ptrdiff_t>(position + 1),
              area.begin() + static_cast<std::ptrdiff_t>(count),
              area.begin() + static_cast<std::ptrdiff_t>(position));
    // After the shift, the old last used slot still holds a copy; zeroing it makes it the end
    // mark.
    area[count - 1] = MacroEvent{};
    return true;
}

bool exchangeWithNext(MacroEventArea& area, std::size_t position) {
    // Rejects the last event and an empty list, where no next event exists.
    if (position + 1 >= countEvents(area)) {
        return false;
    }
    std::swap(area[position], area[position + 1]);
    return true;
}

bool setEventValue(MacroEventArea& area, std::size_t position, std::uint16_t value) {
    if (position >= countEvents(area)) {
        return false;
    }
    MacroEvent& event = area[position];
    // Rebuilds the event through make, since only the value changes.
    event = MacroEvent::make(event.isPress(), value, event.code);
    return true;
}

std::vector<MacroEvent> copyEvents(const MacroEventArea& area,
                                   std::span<const std::size_t> positions) {
    const std::size_t count = countEvents(area);
    // Sorting and removing duplicates gives list order with each event once. Positions {4,1,4,99}
    // with 5 events give events 1 and 4.
    std::vector<std::size_t> sorted(positions.begin(), positions.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<MacroEvent> copied;
    for (const std::size_t p : sorted) {
        if (p < count) {
            copied.push_back(area[p]);
        }
    }
    return copied;
}

} // namespace vornik
