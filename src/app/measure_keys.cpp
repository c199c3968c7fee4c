/*
 * Handles the measuring keys: colour sampling, brush painting and erasing, finishing regions,
 * hiding paint, previews, density levels and brush size. interpretMeasureKey routes each key, or
 * its keypad twin, to one handler. Handlers check modeTakes, do their work, and then call
 * settleEvent with an outcome that picks the next mode, status and redraw. Changes to the history
 * are bracketed by beginWorkStep and finishWorkStep, with the note...Changing calls made before
 * the data changes.
 */
#include "app/subsystem_keys.h"

#include <algorithm>
#include <string>

#include "app/autosave.h"
#include "app/document.h"
#include "app/key_commands.h"
#include "app/messages.h"
#include "app/mode_machine.h"
#include "app/undo_commands.h"
#include "base/format.h"
#include "display/markers.h"
#include "display/outline_trace.h"
#include "display/view_geometry.h"
#include "measure/brush.h"
#include "measure/density.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "measure/removal.h"
#include "measure/sampling.h"
#include "work/work_history.h"
#include "platform/platform.h"

namespace {

// Asks to finish the region of the locked colour. Returns the outcome.
int askFinishRegion()
{
    const RegionTable& t = gRegionTable;
    const RegionEntry& c = t.entries[t.currentRegion];
    int p = levelPercent(t.currentLevel);
    // A positive repairReturn selects the longer question, which also names that number.
    std::string question =
        t.repairReturn > 0
            ? formatPrintf(FINISH_REPAIR_FORMAT, t.currentRegion, p, c.red, c.green, c.blue, t.repairReturn)
            : formatPrintf(FINISH_REGION_FORMAT, t.currentRegion, p, c.red, c.green, c.blue);
    if (messageBox(question, MB_YESNO) != IDYES)
        return OUTCOME_LOCKED;
    // The region is noted before finishRegion changes it, so the work step holds its earlier
    // state.
    beginWorkStep(STEP_FINISH_REGION);
    noteRegionChanging(t.currentRegion);
    int finished = finishRegion();
    finishWorkStep(true);
    // Any result other than LAST_REGION_FINISHED keeps the colour locked; the last region ends in
    // Idle after the notice.
    if (finished != LAST_REGION_FINISHED)
        return OUTCOME_LOCKED;
    messageBox(NUMBERS_EXHAUSTED_TEXT, MB_OK);
    return OUTCOME_LAST_REGION;
}

Rect brushWindowAtCursor()
{
    const ViewGeometry& g = gViewGeometry;
    return brushWindow(g, g.cursorImageX, g.cursorImageY, gBrush.brushHalfSize);
}

// One stamp of the brush of a brush mode at the cursor, shown on the view;
// alongTrail stamps the whole way from the previous stamp as well.
void stampBrush(int mode, bool alongTrail)
{
    const ViewGeometry& g = gViewGeometry;
    BrushTrail& trail = gBrushTrail;
    // The old stamp point is read before it is replaced, so a trail runs from the previous stamp
    // to the cursor.
    Point from{trail.lastX, trail.lastY};
    Point to{g.cursorImageX, g.cursorImageY};
    trail.lastX = to.x;
    trail.lastY = to.y;
    // Any mode other than Painting or EraseFreshPaint removes paint of any age.
    bool freshOnly = mode == EraseFreshPaint;
    int pair = mode == Painting ? PAIR_PAINTING : freshOnly ? PAIR_ERASE_FRESH : PAIR_ERASE_ANY;
    bool changed = false;
    Rect reach;
    if (!alongTrail) {
        reach = brushWindowAtCursor();
        noteStamp(mode, reach);
        showBrushStamp(viewDC(),
                       mode == Painting ? stampPaint(reach, changed) : stampRemoval(reach, freshOnly, changed), pair);
    } else {
        int h = gBrush.brushHalfSize;
        Rect visible = visibleImageWindow(g);
        // The reach is the bounding box of both points, widened by the half size, with the far
        // edges one past it. Example: from (10,20) to (14,18) with h 3 gives {7, 15, 18, 24}.
        reach = {std::min(from.x, to.x) - h, std::min(from.y, to.y) - h, std::max(from.x, to.x) + h + 1,
                 std::max(from.y, to.y) + h + 1};
        noteStamp(mode, reach);
        Rect stamped = mode == Painting ? stampPaintAlong(from, to, h, visible, changed)
                                        : stampRemovalAlong(from, to, h, visible, freshOnly, changed);
        showBrushTrail(viewDC(), stamped, brushWindowAtCursor(), pair);
    }
    noteBrushStamp(reach, changed);
    // Only a stamp that altered pixels marks the work changed.
    if (changed) {
        noteStampChanged();
        noteWorkChanged();
    }
}

int keyQOutcome()
{
    RegionTable& t = gRegionTable;
    switch (EditMode) {
    case Idle: {
        int result = beginColourSearch();
        if (result == SAMPLING_NUMBERS_EXHAUSTED)
            messageBox(NUMBERS_EXHAUSTED_TEXT, MB_OK);
        // Any result other than SAMPLING_STARTED refuses; the notice appears only when region
        // numbers are used up.
        if (result != SAMPLING_STARTED)
            return OUTCOME_REFUSED;
        locateCursor(gViewGeometry.mouseX, gViewGeometry.mouseY);
        sampleAtCursor(false);
        return OUTCOME_DONE;
    }
    case ColourSearch:
    case ColourSampled:
        // With a locked colour Q asks to finish the region; without one it unlocks, and the table
        // returns to Idle.
        if (t.colourLocked == 1)
            return askFinishRegion();
        unlockColour();
        return OUTCOME_UNLOCKED;
    case Painting:
    case EraseFreshPaint:
        lockColour();
        return OUTCOME_LOCKED;
    case EraseAnyPaint:
        unlockColour();
        return OUTCOME_UNLOCKED;
    default:
        return OUTCOME_DONE;
    }
}

void keyQ()
{
    settleEvent(EVENT_KEY_Q, keyQOutcome());
}

void keyW()
{
    if (!modeTakes(EditMode, EVENT_KEY_W))
        return;
    // In EraseFreshPaint, W only switches back to Painting; nothing is stamped on that press.
    if (EditMode == EraseFreshPaint) {
        settleEvent(EVENT_KEY_W, OUTCOME_DONE);
        return;
    }
    const ViewGeometry& g = gViewGeometry;
    RegionTable& t = gRegionTable;
    locateCursor(g.mouseX, g.mouseY);
    // The equal-colour check runs only when no repairReturn is pending. A match above 0 shows the
    // box, and a yes sets repair to 1.
    if (t.repairReturn == 0) {
        int k = equalColourRegion(g.cursorImageX, g.cursorImageY);
        int repair = 0;
        if (k > 0) {
            const RegionEntry& e = t.entries[k];
            repair = messageBox(formatPrintf(EQUAL_COLOUR_FORMAT, e.red, e.green, e.blue, k), MB_YESNO) == IDYES;
        }
        // A true result ends the press with OUTCOME_EQUAL_REGION, which leads back to
        // ColourSearch, and no paint is stamped.
        if (decideEqualColour(k, repair)) {
            settleEvent(EVENT_KEY_W, OUTCOME_EQUAL_REGION);
            return;
        }
    }
    stampBrush(Painting, false);
    settleEvent(EVENT_KEY_W, OUTCOME_DONE);
}

void keyE()
{
    // The outcome must be known before the lookup because it picks the target: Painting or a
    // locked colour leads to EraseFreshPaint, otherwise EraseAnyPaint.
    int outcome = EditMode == Painting || gRegionTable.colourLocked == 1 ? OUTCOME_LOCKED : OUTCOME_UNLOCKED;
    const ModeTransition* t = findTransition(EditMode, EVENT_KEY_E, outcome);
    if (t == nullptr)
        return;
    // Stamping with the row's target mode means the first stamp already erases.
    stampBrush(t->to, false);
    settleEvent(EVENT_KEY_E, outcome);
}

void keyD()
{
    if (!modeTakes(EditMode, EVENT_KEY_D) || paintHidden())
        return;
    if (messageBox(ERASE_ALL_QUESTION, MB_YESNO) != IDYES) {
        settleEvent(EVENT_KEY_D, OUTCOME_NO);
        return;
    }
    beginWorkStep(STEP_ERASE_ALL);
    noteLabelsChanging({0, 0, gImageInfo.width, gImageInfo.height});
    noteCycleChanging();
    eraseAllPaint();
    finishWorkStep(true);
    rubberBandLength = 0;
    settleEvent(EVENT_KEY_D, OUTCOME_YES);
}

void keyV()
{
    if (!modeTakes(EditMode, EVENT_KEY_V))
        return;
    settleEvent(EVENT_KEY_V, toggleHidePaint() == PAINT_NOW_HIDDEN ? OUTCOME_PAINT_HIDDEN : OUTCOME_PAINT_SHOWN);
}

void keyPreview(int on)
{
    if (paintHidden())
        return;
    setPreview(on);
    settleEvent(EVENT_PREVIEW_KEY, OUTCOME_DONE);
}

void keyU()
{
    settleEvent(EVENT_KEY_U, OUTCOME_DONE);
}

void keyLevel(int delta)
{
    if (!modeTakes(EditMode, EVENT_LEVEL_KEY))
        return;
    beginWorkStep(STEP_DENSITY);
    bool changed;
    // The region is noted only when the cursor lies inside the image, since WorkImage is indexed
    // by that point.
    if (EditMode == DensityEdit) {
        const ViewGeometry& g = gViewGeometry;
        locateCursor(g.mouseX, g.mouseY);
        if (insideImage(gImageInfo, g.cursorImageX, g.cursorImageY))
            noteRegionChanging(WorkImage[g.cursorImageY][g.cursorImageX].label);
        changed = stepRegionLevelAt(g.cursorImageX, g.cursorImageY, delta) != 0;
    } else {
        noteCycleChanging();
        changed = stepShownLevel(delta, EditMode == Painting) != 0;
    }
    finishWorkStep(changed);
    settleEvent(EVENT_LEVEL_KEY, OUTCOME_DONE);
}

void keySize(int delta)
{
    if (!modeTakes(EditMode, EVENT_SIZE_KEY))
        return;
    stepBrushSize(delta);
    settleEvent(EVENT_SIZE_KEY, OUTCOME_DONE);
}

} // namespace

int sampleAtCursor(bool markerOnScreen)
{
    Rect w = brushWindowAtCursor();
    int sampled = sampleWindow(w);
    if (sampled == 0)
        showSamplingMarker(viewDC(), overlayRect(gViewGeometry, w), markerOnScreen);
    return sampled;
}

void stampAtCursor(int mode)
{
    // With interpolate at 1, the stamp follows the path from the previous stamp point.
    if (mode == Painting || mode == EraseAnyPaint || mode == EraseFreshPaint)
        stampBrush(mode, gBrushTrail.interpolate == 1);
}

bool interpretMeasureKey(unsigned key)
{
    // D, T, Y and U have no twin; returns false only for keys that no branch handles.
    if (key == 'D')
        keyD();
    else if (isKey(key, 'V', VK_ADD))
        keyV();
    else if (isKey(key, 'Q', VK_DIVIDE))
        keyQ();
    else if (isKey(key, 'W', VK_MULTIPLY))
        keyW();
    else if (isKey(key, 'E', VK_SUBTRACT))
        keyE();
    else if (key == 'T')
        keyPreview(1);
    else if (key == 'Y')
        keyPreview(0);
    else if (key == 'U')
        keyU();
    else if (isKey(key, '9', VK_INSERT))
        keyLevel(1);
    else if (isKey(key, '0', VK_DELETE))
        keyLevel(-1);
    else if (isKey(key, '1', VK_HOME))
        keySize(-1);
    else if (isKey(key, '2', VK_END))
        keySize(1);
    else
        return false;
    return true;
}
