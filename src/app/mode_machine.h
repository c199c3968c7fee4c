#pragma once
#include <cstdint>

#include "app/edit_mode.h"

// The one table of EditMode's transitions. A handler asks whether its event
// is taken in the current mode, runs the operations of the lower layers,
// which report an outcome, and settles the event with the table's row for
// (mode, event, outcome): the next mode, the status text and how the view is
// redrawn. An event without a row in the current mode is ignored: no
// operation, no status text, no redraw. Conditions on the work that are not
// modes (paint hidden, the image-operation gate) are checked by the handler
// before it asks.

// Events.
constexpr int EVENT_KEY_Q = 1;         // 'Q', keypad /
constexpr int EVENT_KEY_W = 2;         // 'W', keypad *
constexpr int EVENT_KEY_E = 3;         // 'E', keypad -
constexpr int EVENT_KEY_U = 4;         // density correction on and off
constexpr int EVENT_KEY_V = 5;         // 'V', keypad +: hide or show paint
constexpr int EVENT_KEY_D = 6;         // erase all paint
constexpr int EVENT_KEY_S = 7;         // write the result files
constexpr int EVENT_KEY_C = 8;         // erase all polygons
constexpr int EVENT_BACKSPACE = 9;     // take back polygon vertices
constexpr int EVENT_LEVEL_KEY = 10;    // '9', '0', Insert, Delete
constexpr int EVENT_SIZE_KEY = 11;     // '1', '2', Home, End
constexpr int EVENT_PREVIEW_KEY = 12;  // 'T', 'Y'
constexpr int EVENT_VIEW_KEY = 13;     // colours, zoom, scroll, centre, 'Z'
constexpr int EVENT_IMAGE_OPERATION = 14; // 'M', 'L', 'P'
constexpr int EVENT_MOUSE_MOVE = 15;
constexpr int EVENT_LEFT_PRESS = 16;
constexpr int EVENT_DOUBLE_CLICK = 17; // left or middle
constexpr int EVENT_RIGHT_PRESS = 18;
constexpr int EVENT_PAINT = 19;        // the view was painted
constexpr int EVENT_WORK_RESET = 20;   // first draw, image opened, crop or join kept
constexpr int EVENT_SESSION_OPENED = 21; // a saved work reopened
constexpr int EVENT_HISTORY_MOVED = 22;  // a step undone or redone

// Outcomes the handlers report.
constexpr int OUTCOME_ANY = -1;        // in the table: every outcome
constexpr int OUTCOME_DONE = 0;
constexpr int OUTCOME_REFUSED = 1;     // the operation did not start
constexpr int OUTCOME_LOCKED = 2;      // the region's colour is locked
constexpr int OUTCOME_UNLOCKED = 3;
constexpr int OUTCOME_YES = 4;         // the question was answered Yes
constexpr int OUTCOME_NO = 5;
constexpr int OUTCOME_EQUAL_REGION = 6; // 'W' met a region of equal colour
constexpr int OUTCOME_LAST_REGION = 7; // the last region number was finished
constexpr int OUTCOME_VERTICES_LEFT = 8;
constexpr int OUTCOME_ENTRY_ENDED = 9; // no vertex of the polygon is left
constexpr int OUTCOME_TO_TRACE = 10;   // a press on the anchor pixel
constexpr int OUTCOME_PAINT_HIDDEN = 11;
constexpr int OUTCOME_PAINT_SHOWN = 12;
constexpr int OUTCOME_STROKE = 13;     // the step undone or redone was a brush stroke
constexpr int OUTCOME_RESULTS_WRITTEN = 14; // every result file was written

// How an event ends the handling of its message.
constexpr int REDRAW_NONE = 0;
constexpr int REDRAW_KEPT = 1;     // invalidate, the pending request kept
constexpr int REDRAW_IN_PLACE = 2; // request 'Z', invalidate
constexpr int REDRAW_CLEARED = 3;  // no request, invalidate
constexpr int REDRAW_VIEW_KEY = 4; // the view key's own request, invalidate
constexpr int REDRAW_BY_COMMAND = 5; // the command redraws as it goes

constexpr int SAME_MODE = -1;

// A set of modes, one bit a mode.
constexpr uint32_t modeBit(int mode)
{
    return 1u << mode;
}
constexpr uint32_t ANY_MODE = 0xFFFFFFFFu;
// The modes in which mouse moves stamp the brush.
constexpr uint32_t STAMPING_MODES = (1u << Painting) | (1u << EraseAnyPaint) | (1u << EraseFreshPaint);
constexpr uint32_t BRUSH_MODES = (1u << ColourSearch) | (1u << ColourSampled) | (1u << Painting) |
                                 (1u << EraseAnyPaint) | (1u << EraseFreshPaint);

struct ModeTransition {
    uint32_t from;
    int event;
    int outcome;
    int to;
    int status;
    int redraw;
};

// Returns whether the event is taken in the mode at all.
bool modeTakes(int mode, int event);

// Returns the row for (mode, event, outcome), or nullptr.
const ModeTransition* findTransition(int mode, int event, int outcome);

// Looks up (EditMode, event, outcome) and, where a row exists, moves
// EditMode, writes its status text and ends the message with its redraw;
// viewKey is the request of REDRAW_VIEW_KEY. Returns whether a row existed.
bool settleEvent(int event, int outcome, int viewKey = 0);

// Returns whether the mouse pointer is put back after a redraw in this mode,
// so that a mouse move brings the brush overlays back.
inline bool pointerFollowsBrush(int mode)
{
    return mode >= 0 && mode < 32 && (BRUSH_MODES & modeBit(mode)) != 0;
}

// The whole table, for the tests and the documentation.
extern const ModeTransition MODE_TABLE[];
extern const int MODE_TABLE_SIZE;
