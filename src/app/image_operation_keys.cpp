#include <string>

#include "app/document.h"
#include "app/key_commands.h"
#include "app/messages.h"
#include "app/mode_machine.h"
#include "app/subsystem_keys.h"
#include "app/work_reset.h"
#include "base/format.h"
#include "display/outline_trace.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "imageops/brighten.h"
#include "imageops/crop.h"
#include "imageops/join.h"
#include "imageops/plane_copy.h"
#include "measure/region_table.h"
#include "platform/platform.h"

namespace {

// Image operations would invalidate finished regions and outlines, whose
// pixels and coordinates refer to the image as it was; they also must not
// cut into a sampling, painting or polygon entry in progress.
bool imageOperationAllowed()
{
    return gRegionTable.currentRegion <= 1 && traceEnd < 1 && modeTakes(EditMode, EVENT_IMAGE_OPERATION);
}

// Shows the changed image behind the question, then asks it.
bool askToKeep(int viewKey, const std::string& question)
{
    requestRedraw(viewKey);
    return messageBox(question, MB_YESNO) == IDYES;
}

// Returns OUTCOME_YES when the cropped image was kept.
int cropCommand()
{
    if (cropToFrame() != CROP_DONE) {
        redrawKeepingRequest();
        return OUTCOME_REFUSED;
    }
    std::string question =
        formatPrintf(CROP_QUESTION, BackupInfo.width, BackupInfo.height, gImageInfo.width, gImageInfo.height);
    int outcome = OUTCOME_NO;
    if (askToKeep(VIEW_REDRAW_IN_PLACE, question)) {
        resetWorkForChangedImage();
        notePictureChanged();
        outcome = OUTCOME_YES;
    } else {
        restoreImageCopy(BackupPlane, BackupInfo);
    }
    requestRedraw(VIEW_REDRAW_IN_PLACE);
    return outcome;
}

// The work stays with a brightened image: its pixels keep their places.
int brightenCommand()
{
    const int r = raiseMinimumBrightness();
    if (r < 0) {
        redrawKeepingRequest();
        return OUTCOME_REFUSED;
    }
    if (askToKeep(VIEW_REDRAW_IN_PLACE, formatPrintf(BRIGHTEN_QUESTION, r / 256, r % 256)))
        notePictureChanged();
    else
        restoreImageCopy(BackupPlane, BackupInfo);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
    return OUTCOME_DONE;
}

// Returns OUTCOME_YES when the joined image was kept.
int joinCommand()
{
    restoreImageCopy(OldImagePlane, OldImageInfo);
    const int r = joinImages();
    if (r > 0) {
        int outcome = OUTCOME_NO;
        if (askToKeep(VIEW_CENTRE, JOIN_QUESTION)) {
            resetWorkForChangedImage();
            notePictureChanged();
            outcome = OUTCOME_YES;
        } else {
            restoreImageCopy(OldImagePlane, OldImageInfo);
        }
        requestRedraw(VIEW_CENTRE);
        return outcome;
    }
    if (r == JOIN_SIZES_DIFFER)
        messageBox(formatPrintf(JOIN_SIZE_NOTICE, gImageInfo.width, gImageInfo.height, BackupInfo.width,
                                BackupInfo.height),
                   MB_OK);
    else
        messageBox(JOIN_NO_MATCH_NOTICE, MB_OK);
    // Without an earlier File Open there is no old image to fall back on; the
    // image that was on screen is shown again instead.
    if (gImageInfo.width <= 0 || gImageInfo.height <= 0) {
        restoreImageCopy(BackupPlane, BackupInfo);
    } else {
        restoreImageCopy(OldImagePlane, OldImageInfo);
        clearLabels();
    }
    requestRedraw(VIEW_CENTRE);
    return OUTCOME_REFUSED;
}

} // namespace

bool interpretImageOperationKey(unsigned key)
{
    if (key != 'M' && key != 'L' && key != 'P')
        return false;
    if (!imageOperationAllowed())
        return true;
    saveImageCopy(BackupPlane, BackupInfo);
    int outcome = key == 'M' ? cropCommand() : key == 'L' ? brightenCommand() : joinCommand();
    settleEvent(EVENT_IMAGE_OPERATION, outcome);
    return true;
}
