#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/edit_mode.h"
#include "app/key_commands.h"
#include "app/subsystem_keys.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "imageops/brighten.h"
#include "imageops/crop.h"
#include "imageops/join.h"
#include "imageops/plane_copy.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "platform/platform.h"

namespace {

constexpr const char* CROP_QUESTION =
    "枠取り作業を実施しました。　幅,高さ %d,%d ⇒ %d,%d\n\n"
    "この画像を使用しますか？その場合、それまでの作業結果は初期化されます。";
constexpr const char* BRIGHTEN_QUESTION =
    "明るさを増す作業を実施しました。　最低輝度　%d ⇒ %d\n\nこの画像を使用しますか？";
constexpr const char* JOIN_QUESTION = "画像の連結作業を実施しました。　\n\nこの画像を使用しますか？";
constexpr const char* JOIN_SIZE_NOTICE =
    "画像の連結作業を実施する為には、旧画像(%d,%d)⇔新画像(%d,%d)の\n\n"
    "縦・横どちらかのサイズが一致する必要があります。";
constexpr const char* JOIN_NO_MATCH_NOTICE =
    "旧画像に対して新画像の連結を試みましたが、RGBの一致する行または列は見つかりませんでした。";

std::string formatted(const char* format, int a, int b, int c = 0, int d = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Image operations would invalidate finished regions and outlines, whose
// pixels and coordinates refer to the image as it was; they also must not
// cut into a sampling, painting or polygon entry in progress.
bool imageOperationAllowed()
{
    return gRegionTable.currentRegion <= 1 && traceEnd < 1 && EditMode == Idle;
}

// Shows the changed image behind the question, then asks it.
bool askToKeep(int viewKey, const std::string& question)
{
    requestRedraw(viewKey);
    return messageBox(question, MB_YESNO) == IDYES;
}

// The reset that follows a crop or join the operator kept: the image's
// geometry changed, so nothing of the work on the earlier image may stay.
void resetWorkForChangedImage()
{
    clearLabels();
    setStatusText(READY_TEXT);
    polygonCount = 0;
    vertexCount = 0;
    traceEnd = 0;
    EditMode = Idle;
    rubberBandLength = 0;
    resetWorkStateForClearedLabels();
}

void cropCommand()
{
    if (cropToFrame() != CROP_DONE) {
        redrawKeepingRequest();
        return;
    }
    std::string question =
        formatted(CROP_QUESTION, BackupInfo.width, BackupInfo.height, gImageInfo.width, gImageInfo.height);
    if (askToKeep(VIEW_REDRAW_IN_PLACE, question))
        resetWorkForChangedImage();
    else
        restoreImageCopy(BackupPlane, BackupInfo);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void brightenCommand()
{
    const int r = raiseMinimumBrightness();
    if (r < 0) {
        redrawKeepingRequest();
        return;
    }
    if (!askToKeep(VIEW_REDRAW_IN_PLACE, formatted(BRIGHTEN_QUESTION, r / 256, r % 256)))
        restoreImageCopy(BackupPlane, BackupInfo);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void joinCommand()
{
    restoreImageCopy(OldImagePlane, OldImageInfo);
    const int r = joinImages();
    if (r > 0) {
        if (askToKeep(VIEW_CENTRE, JOIN_QUESTION))
            resetWorkForChangedImage();
        else
            restoreImageCopy(OldImagePlane, OldImageInfo);
        requestRedraw(VIEW_CENTRE);
        return;
    }
    if (r == JOIN_SIZES_DIFFER)
        messageBox(formatted(JOIN_SIZE_NOTICE, gImageInfo.width, gImageInfo.height, BackupInfo.width,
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
}

} // namespace

bool interpretImageOperationKey(unsigned key)
{
    if (key != 'M' && key != 'L' && key != 'P')
        return false;
    if (!imageOperationAllowed())
        return true;
    saveImageCopy(BackupPlane, BackupInfo);
    if (key == 'M')
        cropCommand();
    else if (key == 'L')
        brightenCommand();
    else
        joinCommand();
    return true;
}
