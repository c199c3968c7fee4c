#include "app/subsystem_keys.h"

#include <string>

#include "app/commands.h"
#include "app/edit_mode.h"
#include "app/key_commands.h"
#include "app/mouse_handling.h"
#include "display/view_geometry.h"
#include "measure/density.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "measure/removal.h"
#include "measure/sampling.h"
#include "outline/number_format.h"
#include "platform/platform.h"

namespace {

const char* const ERASE_ALL_QUESTION = "塗料をすべて消去します。";
const char* const HIDDEN_TEXT =
    "一時的に塗料を消去し、面積確定作業を停止しています。　この制限は 'V' または（+）キーで解除されます。";
const char* const DENSITY_EDIT_TEXT =
    "塗装密度の修正（マウスカーソルを目的の領域に置いて、｛9／Ins、0／Del｝キーで密度を変更します。'U'キーでこの機能は解除されます。）";
const char* const NUMBERS_EXHAUSTED_TEXT = "領域番号が上限（32767）に達しました。新しい領域は作成できません。";
const char* const SAMPLING_STARTED_FORMAT = "RGB検索開始 [ %d ] %d %d   %d %d %d／№（%d）";
const char* const PAINTING_STARTED_FORMAT = "塗装開始 [ %d ] %d %d   【 %d％ 】 %d %d %d／%d";
const char* const FRESH_REMOVAL_STARTED_FORMAT = "塗り立て塗料・除去開始 [ %d ] %d %d";
const char* const ANY_REMOVAL_STARTED_FORMAT = "塗装済み塗料・除去開始 [ %d ] %d %d";
const char* const EQUAL_COLOUR_FORMAT =
    "この色｛ RGB平均色：%d %d %d ｝は №(%d)領域と同じです。\n\n同領域を 『 改修 』 しますか？\n\n”いいえ”の場合は同一色による新規作業です。";
const char* const FINISH_REPAIR_FORMAT =
    "№（%d）領域｛ 密度：%d％　RGB平均色：%d %d %d ｝\n\nの 『 改修 』 作業を終了し\n\n№（%d）領域の作業（RGB検索）に移行します。";
const char* const FINISH_REGION_FORMAT =
    "№（%d）領域｛ 密度：%d％　RGB平均色：%d %d %d ｝\n\nの塗装作業を終了し\n\n次の作業（RGB検索）に移行します。";

bool inBrushModes(int mode)
{
    return mode >= ColourSearch && mode <= EraseFreshPaint;
}

const RegionEntry& currentEntry()
{
    return gRegionTable.entries[gRegionTable.currentRegion];
}

void askFinishRegion()
{
    const RegionTable& t = gRegionTable;
    const RegionEntry& c = currentEntry();
    int p = levelPercent(t.currentLevel);
    std::string question =
        t.repairReturn > 0
            ? formatPrintf(FINISH_REPAIR_FORMAT, t.currentRegion, p, c.red, c.green, c.blue, t.repairReturn)
            : formatPrintf(FINISH_REGION_FORMAT, t.currentRegion, p, c.red, c.green, c.blue);
    if (messageBox(question, MB_YESNO) != IDYES)
        return;
    if (finishRegion() == LAST_REGION_FINISHED)
        messageBox(NUMBERS_EXHAUSTED_TEXT, MB_OK);
}

void keyQ()
{
    RegionTable& t = gRegionTable;
    if (EditMode == Idle) {
        int result = startSampling(viewDC());
        if (result == SAMPLING_STARTED)
            showRegionStatus(SAMPLING_STARTED_FORMAT, false);
        else if (result == SAMPLING_NUMBERS_EXHAUSTED)
            messageBox(NUMBERS_EXHAUSTED_TEXT, MB_OK);
    } else if (EditMode == ColourSearch || EditMode == ColourSampled) {
        if (t.colourLocked == 1) {
            askFinishRegion();
        } else {
            setStatusText(READY_TEXT);
            cancelSampling();
        }
    } else if (EditMode == Painting || EditMode == EraseFreshPaint) {
        lockColour();
    } else if (EditMode == EraseAnyPaint) {
        unlockToSampling();
    }
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keyW()
{
    if (EditMode == EraseFreshPaint) {
        resumePainting();
        requestRedraw(VIEW_REDRAW_IN_PLACE);
        return;
    }
    if (EditMode != ColourSampled)
        return;
    const ViewGeometry& g = gViewGeometry;
    RegionTable& t = gRegionTable;
    locateCursor(g.mouseX, g.mouseY);
    if (t.repairReturn == 0) {
        int k = equalColourRegion();
        int repair = 0;
        if (k > 0) {
            const RegionEntry& e = t.entries[k];
            repair = messageBox(formatPrintf(EQUAL_COLOUR_FORMAT, e.red, e.green, e.blue, k), MB_YESNO) == IDYES;
        }
        if (decideEqualColour(k, repair)) {
            requestRedraw(VIEW_REDRAW_IN_PLACE);
            return;
        }
    }
    startPainting(viewDC());
    showRegionStatus(PAINTING_STARTED_FORMAT, true);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keyE()
{
    if (EditMode != ColourSearch && EditMode != ColourSampled && EditMode != Painting)
        return;
    int mode = startRemoval(viewDC());
    showRemovalStatus(mode == EraseFreshPaint ? FRESH_REMOVAL_STARTED_FORMAT : ANY_REMOVAL_STARTED_FORMAT);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keyD()
{
    if (EditMode != Idle || paintHidden())
        return;
    if (messageBox(ERASE_ALL_QUESTION, MB_YESNO) == IDYES) {
        eraseAllPaint();
        setStatusText(READY_TEXT);
    }
    redrawKeepingRequest();
}

void keyV()
{
    if (EditMode != Idle)
        return;
    setStatusText(toggleHidePaint() == PAINT_NOW_HIDDEN ? HIDDEN_TEXT : READY_TEXT);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keyPreview(int on)
{
    if (paintHidden())
        return;
    setPreview(on);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keyU()
{
    if (EditMode != Idle && EditMode != DensityEdit)
        return;
    setStatusText(toggleDensityCorrection() == DensityEdit ? DENSITY_EDIT_TEXT : READY_TEXT);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keyLevel(int delta)
{
    if (EditMode != Idle && EditMode != DensityEdit && !inBrushModes(EditMode))
        return;
    stepLevel(delta, EditMode);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

void keySize(int delta)
{
    if (!inBrushModes(EditMode))
        return;
    stepBrushSize(delta);
    requestRedraw(VIEW_REDRAW_IN_PLACE);
}

} // namespace

bool interpretMeasureKey(unsigned key)
{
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
