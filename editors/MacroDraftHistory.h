#pragma once

#include "keys/MacroData.h"

#include <vector>

namespace vornik {

// The macro editor's own undo history while it is open: its macro is a
// draft until OK gives it to the key, which is then one step of the page's
// history. Each step keeps the macro as it was before and after.
class MacroDraftHistory {
public:
    void clear();
    // A change that changes nothing is no step.
    void record(const MacroData& before, const MacroData& after);
    bool undo(MacroData& macro);
    bool redo(MacroData& macro);

private:
    struct Step {
        MacroData before;
        MacroData after;
    };
    std::vector<Step> done_;
    std::vector<Step> undone_;
};

} // namespace vornik
