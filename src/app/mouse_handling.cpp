#include "app/mouse_handling.h"

#include <string>

#include "app/edit_mode.h"
#include "display/view_geometry.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "measure/removal.h"
#include "measure/sampling.h"
#include "outline/number_format.h"
#include "outline/polygon_edit.h"
#include "platform/platform.h"

namespace {

const char* const SEARCHING_FORMAT = "RGB検索中 [ %d ] %d %d   %d %d %d／№（ %d ）";
const char* const WAITING_FORMAT =
    "待機中（ Q：終了・検索　W：塗装　E：消去 ） [ %d ] %d %d   【 %d％ 】 %d %d %d／№（ %d ）";
const char* const PAINTING_FORMAT = "塗装中 [ %d ] %d %d   【 %d％ 】 %d %d %d／№（ %d ）";
const char* const REMOVING_ANY_FORMAT = "塗装済み塗料・除去中 [ %d ] %d %d";
const char* const REMOVING_FRESH_FORMAT = "塗り立て塗料・除去中 [ %d ] %d %d";

} // namespace

void showRegionStatus(const char* format, bool withPercent)
{
    const ViewGeometry& g = gViewGeometry;
    const RegionTable& t = gRegionTable;
    const RegionEntry& c = t.entries[t.currentRegion];
    if (withPercent)
        setStatusText(formatPrintf(format, g.brushSizeStep, g.cursorImageX, g.cursorImageY,
                                levelPercent(t.currentLevel), c.red, c.green, c.blue, t.currentRegion));
    else
        setStatusText(formatPrintf(format, g.brushSizeStep, g.cursorImageX, g.cursorImageY, c.red, c.green, c.blue,
                                t.currentRegion));
}

void showRemovalStatus(const char* format)
{
    const ViewGeometry& g = gViewGeometry;
    setStatusText(formatPrintf(format, g.brushSizeStep, g.cursorImageX, g.cursorImageY));
}

void handleMouseMove(int x, int y)
{
    gViewGeometry.mouseX = x;
    gViewGeometry.mouseY = y;
    switch (EditMode) {
    case PolygonLine:
        moveRubberBand(x, y);
        break;
    case PolygonTrace:
        traceStep(x, y);
        break;
    case ColourSearch:
    case ColourSampled:
        locateCursor(x, y);
        sampleAt(viewDC(), EditMode == ColourSampled);
        EditMode = ColourSampled;
        if (gRegionTable.colourLocked == 1)
            showRegionStatus(WAITING_FORMAT, true);
        else
            showRegionStatus(SEARCHING_FORMAT, false);
        break;
    case Painting:
        locateCursor(x, y);
        paintAt(viewDC());
        showRegionStatus(PAINTING_FORMAT, true);
        break;
    case EraseAnyPaint:
    case EraseFreshPaint:
        locateCursor(x, y);
        removeAt(viewDC());
        showRemovalStatus(EditMode == EraseAnyPaint ? REMOVING_ANY_FORMAT : REMOVING_FRESH_FORMAT);
        break;
    default:
        break;
    }
}
