#include "app/subsystem_keys.h"

#include <string>

#include "image/annotated_bmp.h"
#include "image/image_store.h"
#include "measure/paint_summary.h"
#include "outline/number_format.h"
#include "outline/outline_summary.h"
#include "platform/platform.h"

namespace {

const char* const RESULTS_QUESTION = "作業結果をファイルへ出力します。";
const char* const RESULTS_FAILED = "結果ファイルを書き込めませんでした。";
const char* const FAILURE_LINE = "\n%s（%s）";
const char* const REASON_NO_DOT = "画像名に「.」がありません";
const char* const REASON_CANNOT_CREATE = "ファイルを作成できません";
const char* const REASON_WRITE_FAILED = "書き込みに失敗しました";

// Adds the box line of one result file whose writer failed; the code is
// already known to be a failure other than a missing '.'.
void addFailure(std::string& lines, const std::string& path, bool cannotCreate)
{
    lines += formatPrintf(FAILURE_LINE, path.c_str(), cannotCreate ? REASON_CANNOT_CREATE : REASON_WRITE_FAILED);
}

} // namespace

void writeResultsCommand()
{
    if (messageBox(RESULTS_QUESTION, MB_YESNO) != IDYES)
        return;
    const ImageInfo info = gImageInfo;
    int outline = writeOutlineSummary(info.name, static_cast<double>(info.width) * info.height);
    int paint = writePaintSummary();
    int bitmap = writeAnnotatedBitmap(info.name, info.width, info.height);

    // The writers stay silent as before; the operator who asked for the
    // results learns here which of them are missing.
    std::string lines;
    std::string base;
    if (!resultBaseName(info.name, base)) {
        lines = formatPrintf(FAILURE_LINE, info.name, REASON_NO_DOT);
    } else {
        if (outline != OUTLINE_SUMMARY_WRITTEN)
            addFailure(lines, base + "_OutlineSum.txt", outline == OUTLINE_SUMMARY_CANNOT_OPEN);
        if (paint != PAINT_SUMMARY_WRITTEN)
            addFailure(lines, base + "_PaintSum.txt", paint == PAINT_SUMMARY_CANNOT_CREATE);
        if (bitmap != ANNOTATED_BMP_WRITTEN)
            addFailure(lines, base + "_A.bmp", bitmap == ANNOTATED_BMP_NO_FILE);
    }
    if (!lines.empty())
        messageBox(RESULTS_FAILED + lines, MB_OK);
}
