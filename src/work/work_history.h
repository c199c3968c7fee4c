#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "work/work_state.h"

// The steps of the operator's work that can be undone and redone. A step
// keeps only what it changed: the label tiles it touched (copied before the
// first change to each, compressed on a worker thread once the step ends),
// the region entries and region-cycle fields it changed, and the polygons it
// added or removed. What a step changed into is taken when it is first
// undone: the work is then exactly as the step left it.

// The kinds of steps, each with its name for the status line.
constexpr int STEP_BRUSH = 0;
constexpr int STEP_REMOVAL = 1;
constexpr int STEP_FINISH_REGION = 2;
constexpr int STEP_ERASE_ALL = 3;
constexpr int STEP_DENSITY = 4;
constexpr int STEP_POLYGON = 5;
constexpr int STEP_CLEAR_POLYGONS = 6;

// The history keeps at most this many steps and this many bytes, dropping
// the oldest first.
constexpr size_t HISTORY_MAX_STEPS = 100;
constexpr size_t HISTORY_MAX_BYTES = size_t(256) << 20;

// Returns the status-line name of a step kind.
const char* stepName(int kind);

// Begins a step of a kind; the changes noted until endStep belong to it.
// mode is the view's mode when it began, kept for the mode after an undo.
void beginStep(int kind, int mode);

// Returns whether a step is open.
bool stepOpen();

// Returns the kind of the open step, or -1.
int openStepKind();

// Notes that the labels inside an image rectangle are about to change.
void noteLabelsChanging(Rect area);

// Notes that region entry k, and with it the region-cycle fields, are about
// to change.
void noteRegionChanging(int k);

// Notes that the region-cycle fields are about to change.
void noteCycleChanging();

// Notes that the polygon about to be recorded is the open step's change.
void notePolygonAdding();

// Notes that every polygon is about to be removed.
void notePolygonsClearing();

// Ends the open step: it joins the history (clearing what could be redone)
// unless nothing was noted. Returns whether a step was kept.
bool endStep();

// Drops the open step: what it noted did not change after all.
void abandonStep();

// Throws the open step and the whole history away.
void clearHistory();

// Returns whether a step can be undone or redone.
bool canUndo();
bool canRedo();

// Undoes the last step: puts back what it changed. Returns its kind and
// sets mode to the mode it began in; -1 when there is none.
int undoStep(int& mode);

// Redoes the step last undone. Returns its kind and sets mode; -1 when
// there is none.
int redoStep(int& mode);

// Returns the serial of the last step that can be undone (0 for none): the
// work is as it was whenever this value was last seen.
size_t historyPosition();

// Returns the bytes the history holds.
size_t historyBytes();

// Waits until the worker has compressed every step handed to it.
void settleHistory();
