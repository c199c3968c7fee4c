#include "app/mouse_handling.h"

#include "app/edit_mode.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "outline/polygon_edit.h"
#include "platform/platform.h"

namespace {

constexpr const char* POLYGON_LIMIT_TEXT =
    "ポリゴン数が上限（1000）に達しました。新しいポリゴンは作成できません。";
// The right button closes polygons in the modes below ColourSearch.
constexpr int LAST_CLOSING_MODE = 10;

bool paintIsHidden()
{
    return gRegionTable.currentLevel == gRegionTable.levelCount;
}

void reportLimit(int code)
{
    if (code == OUTLINE_POLYGON_LIMIT)
        messageBox(POLYGON_LIMIT_TEXT, MB_OK);
}

} // namespace

void handleLeftButtonDown(int x, int y)
{
    if (paintIsHidden())
        return;
    gViewGeometry.mouseX = x;
    gViewGeometry.mouseY = y;
    if (EditMode == Idle)
        reportLimit(beginPolygon(x, y));
    else if (EditMode == PolygonLine)
        addVertex(x, y);
    else if (EditMode == PolygonTrace)
        switchToLineEntry(x, y);
}

void handleRightButtonDown(int x, int y)
{
    if (EditMode < PolygonLine || EditMode > LAST_CLOSING_MODE)
        return;
    int p = closePolygon(x, y);
    if (p >= 0)
        setStatusText(closedPolygonText(p));
    else
        reportLimit(p);
}

void handleLeftDoubleClick(int, int)
{
    if (paintIsHidden())
        return;
    // In Idle the left press of this double click has already been refused
    // with the limit box when no polygon can be started.
    bool pressRefused = EditMode == Idle;
    int code = switchToTraceEntry();
    if (!pressRefused)
        reportLimit(code);
}

void handleMiddleDoubleClick(int, int)
{
    if (paintIsHidden())
        return;
    reportLimit(switchToTraceEntry());
}
