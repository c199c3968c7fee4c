#include "app/undo_commands.h"

#include "app/commands.h"
#include "app/document.h"
#include "app/messages.h"
#include "app/mode_machine.h"
#include "base/format.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "work/work_history.h"

namespace {

// Whether a label changed since the stroke began: a stroke over paint it
// only repeats is no step.
bool strokeChanged = false;

bool isStroke(int kind)
{
    return kind == STEP_BRUSH || kind == STEP_REMOVAL;
}

// Undo and redo leave the mode by the table: the brush mode a stroke was
// taken back in, density correction, else the colour search while the
// colour is locked, else Idle.
void settleHistoryMove(int kind, const char* format)
{
    int outcome = isStroke(kind) ? OUTCOME_STROKE : gRegionTable.colourLocked == 1 ? OUTCOME_LOCKED : OUTCOME_UNLOCKED;
    settleEvent(EVENT_HISTORY_MOVED, outcome);
    setStatusText(formatPrintf(format, stepName(kind)));
    noteHistoryMoved();
}

} // namespace

bool commandAvailable(int id)
{
    if (id != ID_EDIT_UNDO && id != ID_EDIT_REDO)
        return commandEnabled(id);
    if (EditMode == PolygonLine || EditMode == PolygonTrace || paintHidden())
        return false;
    return id == ID_EDIT_UNDO ? canUndo() : canRedo();
}

void noteStamp(int mode, Rect window)
{
    int kind = mode == Painting ? STEP_BRUSH : STEP_REMOVAL;
    if (openStepKind() != kind) {
        endStroke();
        beginStep(kind, mode);
        strokeChanged = false;
    }
    noteLabelsChanging(window);
    setTimer(TIMER_STROKE_PAUSE, programClock() + STROKE_PAUSE_MS);
}

void noteStampChanged()
{
    strokeChanged = true;
}

void endStroke()
{
    if (!isStroke(openStepKind()))
        return;
    killTimer(TIMER_STROKE_PAUSE);
    if (strokeChanged)
        endStep();
    else
        abandonStep();
    strokeChanged = false;
}

void beginWorkStep(int kind)
{
    endStroke();
    beginStep(kind, EditMode);
}

void finishWorkStep(bool changed)
{
    if (!changed) {
        abandonStep();
        return;
    }
    endStep();
    noteWorkChanged();
}

void undoCommand()
{
    if (!commandAvailable(ID_EDIT_UNDO))
        return;
    int mode = 0;
    int kind = undoStep(mode);
    if (kind >= 0)
        settleHistoryMove(kind, UNDONE_FORMAT);
}

void redoCommand()
{
    if (!commandAvailable(ID_EDIT_REDO))
        return;
    int mode = 0;
    int kind = redoStep(mode);
    if (kind >= 0)
        settleHistoryMove(kind, REDONE_FORMAT);
}
