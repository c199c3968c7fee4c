#pragma once
#include "platform/view_surface.h"

// Timer slots of the program.
constexpr int TIMER_STROKE_PAUSE = 0;
// A stroke ends once the brush has made no stamp for this long.
constexpr int STROKE_PAUSE_MS = 700;

// A stamp of the brush mode is about to change the labels of the image
// window: the stroke it belongs to begins or goes on.
void noteStamp(int mode, Rect window);

// The stamp just made changed a label.
void noteStampChanged();

// Ends the brush stroke in progress, if any: a key, a click, a command, a
// box or the pause ends it.
void endStroke();

// Begins a step of another kind, ending a stroke first.
void beginWorkStep(int kind);

// Ends the step begun with beginWorkStep: kept and the work modified when
// changed, else dropped.
void finishWorkStep(bool changed);

// 元に戻す and やり直し.
void undoCommand();
void redoCommand();
