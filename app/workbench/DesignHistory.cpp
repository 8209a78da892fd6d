// The workbench's undo and redo as snapshots of the element block.
#include "app/workbench/DesignHistory.h"

#include <utility>

// Keeps whole blocks in one list, with FPos marking the current one; Reset leaves just the opened
// block.
void TDesignHistory::Reset(TBlock opened) {
    FSteps.assign(1, TStep{std::move(opened), -1, -1});
    FPos = 0;
}

bool TDesignHistory::Record(TBlock block, int selectedBefore, int selectedAfter) {
    if (block == Current())
        return false;
    // Drops undone steps: with four steps and FPos 1, two stay and the new one gets index 2.
    FSteps.resize(FPos + 1);
    FSteps.push_back(TStep{std::move(block), selectedBefore, selectedAfter});
    ++FPos;
    return true;
}

int TDesignHistory::Undo() {
    if (!CanUndo())
        return -1;
    // The selection comes from the step being left, whereas Redo takes it from the step entered.
    return FSteps[FPos--].SelectedBefore;
}

int TDesignHistory::Redo() {
    if (!CanRedo())
        return -1;
    return FSteps[++FPos].SelectedAfter;
}
