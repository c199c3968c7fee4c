/*
 * Resets the operator's work for three occasions; each clears the outline trace and settles
 * EVENT_WORK_RESET in the mode machine, and only the changed-image reset clears the labels and
 * leaves ZoomLevel as it stands.
 */
#include "app/work_reset.h"

#include "app/mode_machine.h"
#include "display/outline_trace.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "outline/polygon.h"

void resetWorkForFirstDraw()
{
    resetOutlines();
    clearOutlineTrace();
    settleEvent(EVENT_WORK_RESET, OUTCOME_DONE);
    ZoomLevel = 0;
}

void resetWorkForOpenedImage()
{
    resetOutlines();
    clearOutlineTrace();
    settleEvent(EVENT_WORK_RESET, OUTCOME_DONE);
    ZoomLevel = 0;
    resetWorkStateForOpenedImage();
}

void resetWorkForChangedImage()
{
    clearLabels();
    clearOutlineTables();
    clearOutlineTrace();
    settleEvent(EVENT_WORK_RESET, OUTCOME_DONE);
    resetWorkStateForClearedLabels();
}
