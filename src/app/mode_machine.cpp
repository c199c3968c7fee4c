/*
 * Drives the editor's modes from a single table. Each row names a set of source modes as a bit
 * mask, an event, an outcome or OUTCOME_ANY, the mode to enter or SAME_MODE, a status text number
 * and a redraw kind. Handlers ask modeTakes whether any row accepts their event before acting,
 * compute an outcome, and then call settleEvent. settleEvent takes the first matching row in table
 * order, switches EditMode, shows the status and issues the redraw. Because matching is
 * first-come, a specific outcome must come before an OUTCOME_ANY row for the same modes and event.
 */
#include "app/mode_machine.h"

#include "app/key_commands.h"
#include "app/messages.h"
#include "display/view_geometry.h"

namespace {

// Polygon entry covers both line and trace modes; the table uses it for mouse moves, Backspace
// endings and the right press that closes a polygon.
constexpr uint32_t POLYGON_ENTRY = (1u << PolygonLine) | (1u << PolygonTrace);
// The two colour-search modes behave alike for Q, E and mouse moves until the outcome splits them:
// a mouse move with a locked colour shows the waiting text, and an unlocked one shows the
// searching text.
constexpr uint32_t SEARCH = (1u << ColourSearch) | (1u << ColourSampled);

} // namespace

// clang-format off
const ModeTransition MODE_TABLE[] = {
    // from                                   event                   outcome                 to               status                         redraw
    {modeBit(Idle),                           EVENT_KEY_Q,            OUTCOME_DONE,           ColourSampled,   STATUS_SAMPLING_STARTED,       REDRAW_IN_PLACE},
    {modeBit(Idle),                           EVENT_KEY_Q,            OUTCOME_REFUSED,        SAME_MODE,       STATUS_NONE,                   REDRAW_IN_PLACE},
    {SEARCH,                                  EVENT_KEY_Q,            OUTCOME_UNLOCKED,       Idle,            STATUS_READY,                  REDRAW_IN_PLACE},
    {SEARCH,                                  EVENT_KEY_Q,            OUTCOME_LOCKED,         SAME_MODE,       STATUS_NONE,                   REDRAW_IN_PLACE},
    {SEARCH,                                  EVENT_KEY_Q,            OUTCOME_LAST_REGION,    Idle,            STATUS_NONE,                   REDRAW_IN_PLACE},
    {modeBit(Painting) | modeBit(EraseFreshPaint), EVENT_KEY_Q,       OUTCOME_ANY,            ColourSearch,    STATUS_NONE,                   REDRAW_IN_PLACE},
    {modeBit(EraseAnyPaint),                  EVENT_KEY_Q,            OUTCOME_ANY,            ColourSearch,    STATUS_NONE,                   REDRAW_IN_PLACE},
    {POLYGON_ENTRY | modeBit(DensityEdit),    EVENT_KEY_Q,            OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_IN_PLACE},

    {modeBit(ColourSampled),                  EVENT_KEY_W,            OUTCOME_EQUAL_REGION,   ColourSearch,    STATUS_NONE,                   REDRAW_IN_PLACE},
    {modeBit(ColourSampled),                  EVENT_KEY_W,            OUTCOME_DONE,           Painting,        STATUS_PAINTING_STARTED,       REDRAW_IN_PLACE},
    {modeBit(EraseFreshPaint),                EVENT_KEY_W,            OUTCOME_ANY,            Painting,        STATUS_NONE,                   REDRAW_IN_PLACE},

    {SEARCH,                                  EVENT_KEY_E,            OUTCOME_UNLOCKED,       EraseAnyPaint,   STATUS_ANY_REMOVAL_STARTED,    REDRAW_IN_PLACE},
    {SEARCH,                                  EVENT_KEY_E,            OUTCOME_LOCKED,         EraseFreshPaint, STATUS_FRESH_REMOVAL_STARTED,  REDRAW_IN_PLACE},
    {modeBit(Painting),                       EVENT_KEY_E,            OUTCOME_ANY,            EraseFreshPaint, STATUS_FRESH_REMOVAL_STARTED,  REDRAW_IN_PLACE},

    {modeBit(Idle),                           EVENT_KEY_U,            OUTCOME_ANY,            DensityEdit,     STATUS_DENSITY_EDIT,           REDRAW_IN_PLACE},
    {modeBit(DensityEdit),                    EVENT_KEY_U,            OUTCOME_ANY,            Idle,            STATUS_READY,                  REDRAW_IN_PLACE},

    {modeBit(Idle),                           EVENT_KEY_V,            OUTCOME_PAINT_HIDDEN,   SAME_MODE,       STATUS_PAINT_HIDDEN,           REDRAW_IN_PLACE},
    {modeBit(Idle),                           EVENT_KEY_V,            OUTCOME_PAINT_SHOWN,    SAME_MODE,       STATUS_READY,                  REDRAW_IN_PLACE},
    {modeBit(Idle),                           EVENT_KEY_D,            OUTCOME_YES,            SAME_MODE,       STATUS_READY,                  REDRAW_KEPT},
    {modeBit(Idle),                           EVENT_KEY_D,            OUTCOME_NO,             SAME_MODE,       STATUS_NONE,                   REDRAW_KEPT},
    {modeBit(Idle),                           EVENT_KEY_S,            OUTCOME_RESULTS_WRITTEN, SAME_MODE,      STATUS_RESULTS_WRITTEN,        REDRAW_NONE},
    {modeBit(Idle),                           EVENT_KEY_S,            OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_NONE},
    {modeBit(Idle),                           EVENT_KEY_C,            OUTCOME_YES,            Idle,            STATUS_READY,                  REDRAW_CLEARED},
    {modeBit(Idle),                           EVENT_KEY_C,            OUTCOME_NO,             SAME_MODE,       STATUS_NONE,                   REDRAW_KEPT},

    {modeBit(PolygonLine),                    EVENT_BACKSPACE,        OUTCOME_VERTICES_LEFT,  SAME_MODE,       STATUS_NONE,                   REDRAW_KEPT},
    {modeBit(PolygonTrace),                   EVENT_BACKSPACE,        OUTCOME_VERTICES_LEFT,  SAME_MODE,       STATUS_NONE,                   REDRAW_NONE},
    {POLYGON_ENTRY,                           EVENT_BACKSPACE,        OUTCOME_ENTRY_ENDED,    Idle,            STATUS_NONE,                   REDRAW_KEPT},

    {modeBit(Idle) | modeBit(DensityEdit) | BRUSH_MODES, EVENT_LEVEL_KEY, OUTCOME_ANY,        SAME_MODE,       STATUS_NONE,                   REDRAW_IN_PLACE},
    {BRUSH_MODES,                             EVENT_SIZE_KEY,         OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_IN_PLACE},
    {ANY_MODE,                                EVENT_PREVIEW_KEY,      OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_IN_PLACE},
    {ANY_MODE,                                EVENT_VIEW_KEY,         OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_VIEW_KEY},
    {modeBit(Idle),                           EVENT_IMAGE_OPERATION,  OUTCOME_YES,            Idle,            STATUS_READY,                  REDRAW_BY_COMMAND},
    {modeBit(Idle),                           EVENT_IMAGE_OPERATION,  OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_BY_COMMAND},

    {SEARCH,                                  EVENT_MOUSE_MOVE,       OUTCOME_UNLOCKED,       ColourSampled,   STATUS_SEARCHING,              REDRAW_NONE},
    {SEARCH,                                  EVENT_MOUSE_MOVE,       OUTCOME_LOCKED,         ColourSampled,   STATUS_WAITING,                REDRAW_NONE},
    {modeBit(Painting),                       EVENT_MOUSE_MOVE,       OUTCOME_ANY,            SAME_MODE,       STATUS_PAINTING,               REDRAW_NONE},
    {modeBit(EraseAnyPaint),                  EVENT_MOUSE_MOVE,       OUTCOME_ANY,            SAME_MODE,       STATUS_REMOVING_ANY,           REDRAW_NONE},
    {modeBit(EraseFreshPaint),                EVENT_MOUSE_MOVE,       OUTCOME_ANY,            SAME_MODE,       STATUS_REMOVING_FRESH,         REDRAW_NONE},
    {POLYGON_ENTRY,                           EVENT_MOUSE_MOVE,       OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_NONE},

    {modeBit(Idle),                           EVENT_LEFT_PRESS,       OUTCOME_DONE,           PolygonLine,     STATUS_NONE,                   REDRAW_NONE},
    {modeBit(PolygonLine),                    EVENT_LEFT_PRESS,       OUTCOME_TO_TRACE,       PolygonTrace,    STATUS_NONE,                   REDRAW_NONE},
    {modeBit(PolygonLine),                    EVENT_LEFT_PRESS,       OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_NONE},
    {modeBit(PolygonTrace),                   EVENT_LEFT_PRESS,       OUTCOME_DONE,           PolygonLine,     STATUS_NONE,                   REDRAW_NONE},
    {ANY_MODE,                                EVENT_DOUBLE_CLICK,     OUTCOME_DONE,           PolygonTrace,    STATUS_NONE,                   REDRAW_NONE},
    {POLYGON_ENTRY,                           EVENT_RIGHT_PRESS,      OUTCOME_DONE,           Idle,            STATUS_POLYGON_CLOSED,         REDRAW_NONE},

    {modeBit(ColourSampled),                  EVENT_PAINT,            OUTCOME_ANY,            ColourSearch,    STATUS_NONE,                   REDRAW_NONE},
    {ANY_MODE,                                EVENT_WORK_RESET,       OUTCOME_ANY,            Idle,            STATUS_NONE,                   REDRAW_NONE},
    {ANY_MODE,                                EVENT_SESSION_OPENED,   OUTCOME_LOCKED,         ColourSearch,    STATUS_NONE,                   REDRAW_NONE},
    {STAMPING_MODES,                          EVENT_HISTORY_MOVED,    OUTCOME_STROKE,         SAME_MODE,       STATUS_NONE,                   REDRAW_CLEARED},
    {modeBit(DensityEdit),                    EVENT_HISTORY_MOVED,    OUTCOME_ANY,            SAME_MODE,       STATUS_NONE,                   REDRAW_CLEARED},
    {ANY_MODE,                                EVENT_HISTORY_MOVED,    OUTCOME_LOCKED,         ColourSearch,    STATUS_NONE,                   REDRAW_CLEARED},
    {ANY_MODE,                                EVENT_HISTORY_MOVED,    OUTCOME_ANY,            Idle,            STATUS_NONE,                   REDRAW_CLEARED},
    {ANY_MODE,                                EVENT_SESSION_OPENED,   OUTCOME_UNLOCKED,       Idle,            STATUS_NONE,                   REDRAW_NONE},
};
// clang-format on
const int MODE_TABLE_SIZE = sizeof MODE_TABLE / sizeof MODE_TABLE[0];

namespace {

// Modes outside 0 to 31 belong to no set; the range check runs before modeBit, so no mode beyond
// the 32 bits of the mask is tested.
bool inSet(uint32_t set, int mode)
{
    return mode >= 0 && mode < 32 && (set & modeBit(mode)) != 0;
}

} // namespace

// True when any row for this event lists the mode, whatever its outcome. Handlers use it as a
// gate, so a key with no row for the current mode is dropped: 'D' in Painting finds no EVENT_KEY_D
// row and does nothing.
bool modeTakes(int mode, int event)
{
    for (const ModeTransition& t : MODE_TABLE)
        if (t.event == event && inSet(t.from, mode))
            return true;
    return false;
}

// Returns the first row whose event and source set match and whose outcome is OUTCOME_ANY or
// equal, or null when none does; keyE relies on the null to skip stamping. Order decides ties: in
// DensityEdit, EVENT_HISTORY_MOVED meets its own OUTCOME_ANY row first, while in Idle with
// OUTCOME_LOCKED it reaches the ColourSearch row before the catch-all Idle row.
const ModeTransition* findTransition(int mode, int event, int outcome)
{
    for (const ModeTransition& t : MODE_TABLE)
        if (t.event == event && inSet(t.from, mode) && (t.outcome == OUTCOME_ANY || t.outcome == outcome))
            return &t;
    return nullptr;
}

// Returns false and changes nothing when no row matches, which is how events a mode ignores fall
// silent. viewKey is used only by REDRAW_VIEW_KEY rows.
bool settleEvent(int event, int outcome, int viewKey)
{
    // The lookup uses EditMode as the handler left it, before this row switches it.
    const ModeTransition* t = findTransition(EditMode, event, outcome);
    if (t == nullptr)
        return false;
    // SAME_MODE rows leave EditMode as it is; all other rows set it before the status is shown.
    if (t->to != SAME_MODE)
        EditMode = t->to;
    showStatus(t->status);
    // REDRAW_KEPT keeps the pending view request, REDRAW_IN_PLACE and REDRAW_CLEARED replace it
    // (the latter with 0), and REDRAW_VIEW_KEY passes the caller's request. Other kinds, such as
    // REDRAW_NONE and REDRAW_BY_COMMAND, draw nothing here; image operations issue their own
    // redraws.
    switch (t->redraw) {
    case REDRAW_KEPT: redrawKeepingRequest(); break;
    case REDRAW_IN_PLACE: requestRedraw(VIEW_REDRAW_IN_PLACE); break;
    case REDRAW_CLEARED: requestRedraw(0); break;
    case REDRAW_VIEW_KEY: requestRedraw(viewKey); break;
    default: break;
    }
    return true;
}
