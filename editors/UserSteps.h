#pragma once

namespace vornik {

// The page's undo history as its editors reach it. An editor that changes
// the working profile in place tells it after each change the user made;
// its undo and redo keys take back or make again the page's steps.
class UserSteps {
public:
    virtual ~UserSteps() = default;
    // The user changed the working profile: one step.
    virtual void userChanged() = 0;
    virtual void undoStep() = 0;
    virtual void redoStep() = 0;
};

} // namespace vornik
