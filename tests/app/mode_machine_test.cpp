/*
 * Checks the table that drives the edit mode: findTransition picks the first row matching a mode,
 * an event and the outcome a handler reports, and the row names the next mode and how the view is
 * redrawn. The first test traces each (mode, event, outcome) case through modeAfter to a mode
 * number or IGNORED. It also sweeps the events that every mode handles alike. The second test
 * checks the redraw kinds of the key rows. The third checks that each row in MODE_TABLE can match
 * in at least one mode and leads to a mode that exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/mode_machine.h"

namespace {

// The nine modes used for the sweeps below: events that must act alike in every mode, and the set
// of valid row targets.
constexpr int MODES[] = {Idle, PolygonLine, PolygonTrace, DensityEdit, ColourSearch, ColourSampled,
                         Painting, EraseAnyPaint, EraseFreshPaint};

// One expected lookup: the mode, event and outcome passed in, and the mode expected out; what is
// printed when the check fails.
struct Expected {
    const char* what;
    int from;
    int event;
    int outcome;
    int to; // SAME_MODE: stays; -2: the event is ignored in the mode
};
// A sentinel of the test only; it must differ from every entry of MODES, or an ignored event would
// pass for a move to that mode.
constexpr int IGNORED = -2;

// Turns a table lookup into one comparable number: no matching row gives IGNORED, a row whose
// target is SAME_MODE gives the starting mode, and any other row gives its target. For example 'Q'
// locked in ColourSearch gives ColourSearch whether that row names it or says SAME_MODE.
int modeAfter(int from, int event, int outcome)
{
    const ModeTransition* t = findTransition(from, event, outcome);
    if (t == nullptr)
        return IGNORED;
    return t->to == SAME_MODE ? from : t->to;
}

// Every transition of EditMode, as the key, mouse and paint handlers make
// them.
TEST(ModeMachine, TheTableMakesEveryTransition)
{
    // The handler has already decided the outcome before the lookup, so one mode and event can
    // lead to different modes. Left press in Idle goes to PolygonLine on OUTCOME_DONE but matches
    // no row on OUTCOME_REFUSED.
    const Expected cases[] = {
        {"left press in Idle starts line entry", Idle, EVENT_LEFT_PRESS, OUTCOME_DONE, PolygonLine},
        {"no polygon can start", Idle, EVENT_LEFT_PRESS, OUTCOME_REFUSED, IGNORED},
        {"left press on the anchor", PolygonLine, EVENT_LEFT_PRESS, OUTCOME_TO_TRACE, PolygonTrace},
        {"left press elsewhere adds a vertex", PolygonLine, EVENT_LEFT_PRESS, OUTCOME_DONE, PolygonLine},
        {"left press while tracing", PolygonTrace, EVENT_LEFT_PRESS, OUTCOME_DONE, PolygonLine},
        {"left press while painting", Painting, EVENT_LEFT_PRESS, OUTCOME_DONE, IGNORED},
        {"left press in density correction", DensityEdit, EVENT_LEFT_PRESS, OUTCOME_DONE, IGNORED},
        {"right press closes a line polygon", PolygonLine, EVENT_RIGHT_PRESS, OUTCOME_DONE, Idle},
        {"right press closes a traced polygon", PolygonTrace, EVENT_RIGHT_PRESS, OUTCOME_DONE, Idle},
        {"right press at the polygon limit", PolygonLine, EVENT_RIGHT_PRESS, OUTCOME_REFUSED, IGNORED},
        {"right press in density correction", DensityEdit, EVENT_RIGHT_PRESS, OUTCOME_DONE, IGNORED},
        {"right press in Idle", Idle, EVENT_RIGHT_PRESS, OUTCOME_DONE, IGNORED},
        {"backspace takes the only line vertex", PolygonLine, EVENT_BACKSPACE, OUTCOME_ENTRY_ENDED, Idle},
        {"backspace leaves line vertices", PolygonLine, EVENT_BACKSPACE, OUTCOME_VERTICES_LEFT, PolygonLine},
        {"backspace ends a short trace", PolygonTrace, EVENT_BACKSPACE, OUTCOME_ENTRY_ENDED, Idle},
        {"backspace in Idle", Idle, EVENT_BACKSPACE, OUTCOME_ENTRY_ENDED, IGNORED},
        {"'C' answered Yes", Idle, EVENT_KEY_C, OUTCOME_YES, Idle},
        {"'C' while painting", Painting, EVENT_KEY_C, OUTCOME_YES, IGNORED},
        {"'U' from Idle", Idle, EVENT_KEY_U, OUTCOME_DONE, DensityEdit},
        {"'U' back", DensityEdit, EVENT_KEY_U, OUTCOME_DONE, Idle},
        {"'U' while painting", Painting, EVENT_KEY_U, OUTCOME_DONE, IGNORED},
        {"'Q' starts the search", Idle, EVENT_KEY_Q, OUTCOME_DONE, ColourSampled},
        {"'Q' refused (paint hidden)", Idle, EVENT_KEY_Q, OUTCOME_REFUSED, Idle},
        {"mouse move samples", ColourSearch, EVENT_MOUSE_MOVE, OUTCOME_UNLOCKED, ColourSampled},
        {"mouse move samples again", ColourSampled, EVENT_MOUSE_MOVE, OUTCOME_LOCKED, ColourSampled},
        {"mouse move in Idle", Idle, EVENT_MOUSE_MOVE, OUTCOME_DONE, IGNORED},
        {"mouse move in density correction", DensityEdit, EVENT_MOUSE_MOVE, OUTCOME_DONE, IGNORED},
        {"the paint ends the fresh sample", ColourSampled, EVENT_PAINT, OUTCOME_DONE, ColourSearch},
        {"the paint in Painting", Painting, EVENT_PAINT, OUTCOME_DONE, IGNORED},
        {"'Q' unlocked cancels", ColourSampled, EVENT_KEY_Q, OUTCOME_UNLOCKED, Idle},
        {"'Q' locked asks to finish", ColourSearch, EVENT_KEY_Q, OUTCOME_LOCKED, ColourSearch},
        {"'Q' finishing the last number", ColourSampled, EVENT_KEY_Q, OUTCOME_LAST_REGION, Idle},
        {"'W' over an equal region", ColourSampled, EVENT_KEY_W, OUTCOME_EQUAL_REGION, ColourSearch},
        {"'W' paints", ColourSampled, EVENT_KEY_W, OUTCOME_DONE, Painting},
        {"'W' right after a paint", ColourSearch, EVENT_KEY_W, OUTCOME_DONE, IGNORED},
        {"'W' back from fresh removal", EraseFreshPaint, EVENT_KEY_W, OUTCOME_DONE, Painting},
        {"'W' in any-paint removal", EraseAnyPaint, EVENT_KEY_W, OUTCOME_DONE, IGNORED},
        {"'E' unlocked", ColourSearch, EVENT_KEY_E, OUTCOME_UNLOCKED, EraseAnyPaint},
        {"'E' locked", ColourSampled, EVENT_KEY_E, OUTCOME_LOCKED, EraseFreshPaint},
        {"'E' while painting", Painting, EVENT_KEY_E, OUTCOME_LOCKED, EraseFreshPaint},
        {"'E' in fresh removal", EraseFreshPaint, EVENT_KEY_E, OUTCOME_LOCKED, IGNORED},
        {"'E' in Idle", Idle, EVENT_KEY_E, OUTCOME_UNLOCKED, IGNORED},
        {"'Q' while painting locks", Painting, EVENT_KEY_Q, OUTCOME_LOCKED, ColourSearch},
        {"'Q' in fresh removal locks", EraseFreshPaint, EVENT_KEY_Q, OUTCOME_LOCKED, ColourSearch},
        {"'Q' in any-paint removal", EraseAnyPaint, EVENT_KEY_Q, OUTCOME_UNLOCKED, ColourSearch},
        {"'Q' in line entry", PolygonLine, EVENT_KEY_Q, OUTCOME_DONE, PolygonLine},
        {"crop or join kept", Idle, EVENT_IMAGE_OPERATION, OUTCOME_YES, Idle},
        {"image operation while painting", Painting, EVENT_IMAGE_OPERATION, OUTCOME_YES, IGNORED},
        {"'S' while sampling", ColourSearch, EVENT_KEY_S, OUTCOME_YES, IGNORED},
        {"'S' wrote every result", Idle, EVENT_KEY_S, OUTCOME_RESULTS_WRITTEN, Idle},
        {"'S' with a failed result", Idle, EVENT_KEY_S, OUTCOME_YES, Idle},
        {"'D' in density correction", DensityEdit, EVENT_KEY_D, OUTCOME_YES, IGNORED},
        {"'V' while painting", Painting, EVENT_KEY_V, OUTCOME_PAINT_HIDDEN, IGNORED},
        {"size key in Idle", Idle, EVENT_SIZE_KEY, OUTCOME_DONE, IGNORED},
        {"size key while erasing", EraseAnyPaint, EVENT_SIZE_KEY, OUTCOME_DONE, EraseAnyPaint},
        {"level key in line entry", PolygonLine, EVENT_LEVEL_KEY, OUTCOME_DONE, IGNORED},
        {"level key in density correction", DensityEdit, EVENT_LEVEL_KEY, OUTCOME_DONE, DensityEdit},
    };
    // Each case is checked separately, with its description as the failure message, so one wrong
    // row does not hide the others.
    for (const Expected& c : cases)
        EXPECT_EQ(modeAfter(c.from, c.event, c.outcome), c.to) << c.what;
    // These four events must match in every mode: a double click that succeeds always starts
    // tracing, a refused one is ignored, a work reset returns to Idle, and a view key keeps the
    // mode.
    for (int mode : MODES) {
        EXPECT_EQ(modeAfter(mode, EVENT_DOUBLE_CLICK, OUTCOME_DONE), PolygonTrace) << mode;
        EXPECT_EQ(modeAfter(mode, EVENT_DOUBLE_CLICK, OUTCOME_REFUSED), IGNORED) << mode;
        EXPECT_EQ(modeAfter(mode, EVENT_WORK_RESET, OUTCOME_DONE), Idle) << mode;
        EXPECT_EQ(modeAfter(mode, EVENT_VIEW_KEY, OUTCOME_DONE), mode) << mode;
    }
}

// How key presses end: 'Q' redraws in place in every mode, a trace backed by
// some vertices keeps the view, 'C' answered Yes drops the pending request.
TEST(ModeMachine, RedrawsAsTheKeyTableSays)
{
    // The outcome a 'Q' press reports depends on the mode: Idle reports done, the three locked
    // modes report locked, and the rest report unlocked. Each of these lookups must find a row
    // that redraws in place.
    for (int mode : MODES) {
        bool locked = mode == Painting || mode == EraseFreshPaint || mode == ColourSearch;
        int outcome = mode == Idle ? OUTCOME_DONE : locked ? OUTCOME_LOCKED : OUTCOME_UNLOCKED;
        const ModeTransition* q = findTransition(mode, EVENT_KEY_Q, outcome);
        // ASSERT ends the test here, so a missing row is reported before q is read.
        ASSERT_NE(q, nullptr) << mode;
        EXPECT_EQ(q->redraw, REDRAW_IN_PLACE) << mode;
    }
    // Backspace with vertices left redraws nothing while tracing, but keeps the view in line
    // entry.
    EXPECT_EQ(findTransition(PolygonTrace, EVENT_BACKSPACE, OUTCOME_VERTICES_LEFT)->redraw, REDRAW_NONE);
    EXPECT_EQ(findTransition(PolygonLine, EVENT_BACKSPACE, OUTCOME_VERTICES_LEFT)->redraw, REDRAW_KEPT);
    // 'C' answered Yes clears the pending request, while No keeps the view; these two rows differ
    // only in outcome.
    EXPECT_EQ(findTransition(Idle, EVENT_KEY_C, OUTCOME_YES)->redraw, REDRAW_CLEARED);
    EXPECT_EQ(findTransition(Idle, EVENT_KEY_C, OUTCOME_NO)->redraw, REDRAW_KEPT);
    EXPECT_EQ(findTransition(Idle, EVENT_KEY_S, OUTCOME_YES)->redraw, REDRAW_NONE);
    EXPECT_EQ(findTransition(Idle, EVENT_KEY_D, OUTCOME_NO)->redraw, REDRAW_KEPT);
    EXPECT_EQ(findTransition(Idle, EVENT_VIEW_KEY, OUTCOME_DONE)->redraw, REDRAW_VIEW_KEY);
}

// Rows are matched first to last: a row that an earlier one always takes
// first could never act, and a row must lead to a mode that exists.
TEST(ModeMachine, EveryRowCanActAndLeadsToAMode)
{
    // Each row is checked against each mode its from mask covers.
    for (int i = 0; i < MODE_TABLE_SIZE; ++i) {
        const ModeTransition& row = MODE_TABLE[i];
        bool reachable = false;
        for (int mode : MODES) {
            // from is a bit mask over modes, so a row can serve several modes at once.
            if ((row.from & modeBit(mode)) == 0)
                continue;
            bool shadowed = false;
            // An earlier row takes the match first when it has the same event, covers this mode,
            // and has OUTCOME_ANY or the same outcome. An earlier row with a specific outcome
            // never shadows a later OUTCOME_ANY row.
            for (int j = 0; j < i; ++j) {
                const ModeTransition& earlier = MODE_TABLE[j];
                if (earlier.event == row.event && (earlier.from & modeBit(mode)) != 0 &&
                    (earlier.outcome == OUTCOME_ANY || earlier.outcome == row.outcome))
                    shadowed = true;
            }
            // One mode where no earlier row wins is enough for the row to be able to act.
            reachable |= !shadowed;
        }
        EXPECT_TRUE(reachable) << "row " << i;
        // The target must be SAME_MODE or one of the nine modes.
        bool known = row.to == SAME_MODE;
        for (int mode : MODES)
            known |= row.to == mode;
        EXPECT_TRUE(known) << "row " << i;
    }
}

} // namespace
