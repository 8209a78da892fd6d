// The workbench's undo and redo: every state of the design as a snapshot of its element block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Snapshots of the element block from the one the file was opened with to the newest. Each
// change names the element it concerned before and after (-1: none), so that undo and redo
// select it again.
class TDesignHistory {
public:
    using TBlock = std::vector<uint8_t>;

    // Starts again from the opened block, with nothing to undo or redo.
    void Reset(TBlock opened);
    // Adds `block` as the newest state after the current one, dropping what could be redone; a
    // block equal to the current one is no change and adds nothing. Answers whether it added.
    bool Record(TBlock block, int selectedBefore, int selectedAfter);

    bool CanUndo() const { return FPos > 0; }
    bool CanRedo() const { return FPos + 1 < FSteps.size(); }
    // Steps back (or forward); answers the element to select in the state now current.
    int Undo();
    int Redo();

    const TBlock& Current() const { return FSteps[FPos].Block; }
    const TBlock& Opened() const { return FSteps.front().Block; }
    // The current state is the one opened (after undoing everything, or changing it back).
    bool AtOpened() const { return Current() == Opened(); }
    size_t Position() const { return FPos; }
    size_t Count() const { return FSteps.size(); }

private:
    struct TStep {
        TBlock Block;
        int SelectedBefore = -1;   // the element the change to this state concerned, before it
        int SelectedAfter = -1;    // and in this state
    };
    std::vector<TStep> FSteps{TStep{}};
    size_t FPos = 0;
};
