#pragma once

#include "editors/UserSteps.h"

namespace vornik::test {

// The page's history as an editor under test reaches it: counts what the
// editor tells it.
struct CountingSteps : UserSteps {
    void userChanged() override { ++changes; }
    void undoStep() override { ++undos; }
    void redoStep() override { ++redos; }
    int changes = 0;
    int undos = 0;
    int redos = 0;
};

} // namespace vornik::test
