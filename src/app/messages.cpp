/*
 * Builds the status texts and the result-failure text. statusText maps a STATUS_ number to a
 * format and fills its placeholders from shared globals: the brush size step, the cursor's image
 * point, the current level's percentage, and the current region's colour and number. The formats
 * are printf templates, so each must keep the count and order of the arguments that regionText and
 * removalText pass. resultFailureText gathers one line per failed file and adds a heading only
 * when something failed.
 */
#include "app/messages.h"

#include "app/commands.h"
#include "base/format.h"
#include "display/view_geometry.h"
#include "measure/brush.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "platform/platform.h"
#include "results/result_files.h"

namespace {

// Formats without a percentage take seven integers: size step, cursor x and y, red, green, blue,
// region number. The percentage formats take eight, with the level placed before the colour.
constexpr const char* SAMPLING_STARTED_FORMAT = "RGB検索開始 [ %d ] %d %d   %d %d %d／№（%d）";
constexpr const char* SEARCHING_FORMAT = "RGB検索中 [ %d ] %d %d   %d %d %d／№（ %d ）";
constexpr const char* WAITING_FORMAT =
    "待機中（ Q：終了・検索　W：塗装　E：消去 ） [ %d ] %d %d   【 %d％ 】 %d %d %d／№（ %d ）";
constexpr const char* PAINTING_STARTED_FORMAT = "塗装開始 [ %d ] %d %d   【 %d％ 】 %d %d %d／%d";
constexpr const char* PAINTING_FORMAT = "塗装中 [ %d ] %d %d   【 %d％ 】 %d %d %d／№（ %d ）";
// The removal formats take only three integers, the size step and the cursor point, matching
// removalText.
constexpr const char* FRESH_REMOVAL_STARTED_FORMAT = "塗り立て塗料・除去開始 [ %d ] %d %d";
constexpr const char* REMOVING_FRESH_FORMAT = "塗り立て塗料・除去中 [ %d ] %d %d";
constexpr const char* ANY_REMOVAL_STARTED_FORMAT = "塗装済み塗料・除去開始 [ %d ] %d %d";
constexpr const char* REMOVING_ANY_FORMAT = "塗装済み塗料・除去中 [ %d ] %d %d";
constexpr const char* HIDDEN_TEXT =
    "一時的に塗料を消去し、面積確定作業を停止しています。　この制限は 'V' または（+）キーで解除されます。";
constexpr const char* DENSITY_EDIT_TEXT =
    "塗装密度の修正（マウスカーソルを目的の領域に置いて、｛9／Ins、0／Del｝キーで密度を変更します。'U'キーでこの機能は解除されます。）";
constexpr const char* CLOSED_POLYGON_FORMAT = "№%d　頂点数＝%d　面積＝%.1f　周囲長＝%.1f";
constexpr const char* CLOSED_SHORT_POLYGON_FORMAT = "№%d　面積＝%.1f";
constexpr const char* RESULTS_WRITTEN_FORMAT = "結果ファイルを書き出しました：%s";

constexpr const char* RESULTS_FAILED = "結果ファイルを書き込めませんでした。";
// Each failure line starts with a newline, so the lines stack under RESULTS_FAILED.
constexpr const char* FAILURE_LINE = "\n%s（%s）";
constexpr const char* REASON_NO_DOT = "画像名に「.」がありません";
constexpr const char* REASON_CANNOT_CREATE = "ファイルを作成できません";
constexpr const char* REASON_WRITE_FAILED = "書き込みに失敗しました";

std::string regionText(const char* format, bool withPercent)
{
    const ViewGeometry& g = gViewGeometry;
    const RegionTable& t = gRegionTable;
    const RegionEntry& c = t.entries[t.currentRegion];
    if (withPercent)
        return formatPrintf(format, gBrush.brushSizeStep, g.cursorImageX, g.cursorImageY,
                            levelPercent(t.currentLevel), c.red, c.green, c.blue, t.currentRegion);
    return formatPrintf(format, gBrush.brushSizeStep, g.cursorImageX, g.cursorImageY, c.red, c.green, c.blue,
                        t.currentRegion);
}

std::string removalText(const char* format)
{
    const ViewGeometry& g = gViewGeometry;
    return formatPrintf(format, gBrush.brushSizeStep, g.cursorImageX, g.cursorImageY);
}

// An index out of range gives an empty text. The vertex count comes from the start of the next
// polygon, so polygonStart needs polygonCount+1 entries. Example: starts 0, 4, 7 give polygon
// index 1 three vertices, shown as number 2.
std::string closedPolygonText(int p)
{
    if (p < 0 || p >= polygonCount)
        return {};
    int count = polygonStart[p + 1] - polygonStart[p];
    if (count >= 3)
        return formatPrintf(CLOSED_POLYGON_FORMAT, p + 1, count, polygonArea[p], polygonPerimeter[p]);
    return formatPrintf(CLOSED_SHORT_POLYGON_FORMAT, p + 1, polygonArea[p]);
}

// The beginning that the paths of the written result files share.
std::string resultsWrittenText()
{
    std::string base;
    resultBaseName(gImageInfo.name, base);
    return formatPrintf(RESULTS_WRITTEN_FORMAT, base.c_str());
}

std::string statusText(int status)
{
    switch (status) {
    case STATUS_READY: return READY_TEXT;
    case STATUS_SAMPLING_STARTED: return regionText(SAMPLING_STARTED_FORMAT, false);
    case STATUS_SEARCHING: return regionText(SEARCHING_FORMAT, false);
    case STATUS_WAITING: return regionText(WAITING_FORMAT, true);
    case STATUS_PAINTING_STARTED: return regionText(PAINTING_STARTED_FORMAT, true);
    case STATUS_PAINTING: return regionText(PAINTING_FORMAT, true);
    case STATUS_FRESH_REMOVAL_STARTED: return removalText(FRESH_REMOVAL_STARTED_FORMAT);
    case STATUS_REMOVING_FRESH: return removalText(REMOVING_FRESH_FORMAT);
    case STATUS_ANY_REMOVAL_STARTED: return removalText(ANY_REMOVAL_STARTED_FORMAT);
    case STATUS_REMOVING_ANY: return removalText(REMOVING_ANY_FORMAT);
    case STATUS_PAINT_HIDDEN: return HIDDEN_TEXT;
    case STATUS_DENSITY_EDIT: return DENSITY_EDIT_TEXT;
    // The last polygon has index polygonCount-1; with no polygons this is -1, which yields an
    // empty text.
    case STATUS_POLYGON_CLOSED: return closedPolygonText(polygonCount - 1);
    case STATUS_RESULTS_WRITTEN: return resultsWrittenText();
    default: return {};
    }
}

// The reason of a failed result file; a missing '.' is reported once for
// all three.
void addFailure(std::string& lines, const char* imageName, const char* suffix, int code)
{
    // Non-negative codes add nothing; any negative code other than RESULT_CANNOT_CREATE is
    // reported as a write failure.
    if (code >= 0)
        return;
    std::string path;
    resultPath(imageName, suffix, path);
    lines += formatPrintf(FAILURE_LINE, path.c_str(),
                          code == RESULT_CANNOT_CREATE ? REASON_CANNOT_CREATE : REASON_WRITE_FAILED);
}

} // namespace

void showStatus(int status)
{
    if (status != STATUS_NONE)
        setStatusText(statusText(status));
}

std::string resultFailureText(const char* imageName, int outline, int paint, int bitmap)
{
    std::string lines;
    // A missing base affects all three paths, so it is reported once with the image name, and the
    // other codes are then ignored.
    if (outline == RESULT_NO_BASE || paint == RESULT_NO_BASE || bitmap == RESULT_NO_BASE) {
        lines = formatPrintf(FAILURE_LINE, imageName, REASON_NO_DOT);
    } else {
        addFailure(lines, imageName, OUTLINE_SUMMARY_SUFFIX, outline);
        addFailure(lines, imageName, PAINT_SUMMARY_SUFFIX, paint);
        addFailure(lines, imageName, ANNOTATED_BMP_SUFFIX, bitmap);
    }
    // The heading is added only when some line was written; all successes return empty.
    return lines.empty() ? lines : RESULTS_FAILED + lines;
}
