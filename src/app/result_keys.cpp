/*
 * Writes the 'S' results after a Yes: the outline summary, the paint summary and the annotated
 * bitmap. Each writer runs whatever the others returned, and any missing files are reported in one
 * box.
 */
#include "app/subsystem_keys.h"

#include <string>

#include "app/messages.h"
#include "app/mode_machine.h"
#include "image/image_store.h"
#include "platform/platform.h"
#include "results/annotated_bmp.h"
#include "results/outline_summary.h"
#include "results/paint_summary.h"

void writeResultsCommand()
{
    if (messageBox(RESULTS_QUESTION, MB_YESNO) != IDYES) {
        settleEvent(EVENT_KEY_S, OUTCOME_NO);
        return;
    }
    // One copy of the image record gives all three writers the same name and size.
    const ImageInfo info = gImageInfo;
    int outline = writeOutlineSummary(info.name, static_cast<double>(info.width) * info.height);
    int paint = writePaintSummary();
    int bitmap = writeAnnotatedBitmap(info.name, info.width, info.height);

    // The writers stay silent; the operator who asked for the results learns
    // here which of them are missing.
    std::string failure = resultFailureText(info.name, outline, paint, bitmap);
    if (!failure.empty())
        messageBox(failure, MB_OK);
    // A partial failure still settles as OUTCOME_YES, kept apart from OUTCOME_RESULTS_WRITTEN.
    settleEvent(EVENT_KEY_S, failure.empty() ? OUTCOME_RESULTS_WRITTEN : OUTCOME_YES);
}
