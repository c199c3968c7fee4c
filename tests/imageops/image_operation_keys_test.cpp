/*
 * Drives the crop ('M'), brighten ('L') and join ('P') keys through deliverKeyDown. A
 * RecordingBackend logs every paint, message box and status line, and answers each yes/no box from
 * its queued `answers`. SetUp gives the work state distinctive non-zero values, so the tests can
 * tell a reset from a kept state. A crop or join that is accepted resets the work, and one that is
 * refused puts the earlier image back. Brightening keeps the work either way. While a region,
 * polygon or edit mode is in progress, the keys do nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/outline_trace.h"
#include "measure/brush.h"
#include "app/edit_mode.h"
#include "app/key_commands.h"
#include "display/view_geometry.h"
#include "image_fixture.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The exact lines the backend records for the crop question, with the frame size before and after.
const char* const CROP_BOX = "box yesno 枠取り作業を実施しました。　幅,高さ 200,100 ⇒ 180,80\n\n"
                             "この画像を使用しますか？その場合、それまでの作業結果は初期化されます。";
const char* const JOIN_BOX = "box yesno 画像の連結作業を実施しました。　\n\nこの画像を使用しますか？";
const char* const NO_MATCH_BOX =
    "box ok 旧画像に対して新画像の連結を試みましたが、RGBの一致する行または列は見つかりませんでした。";
// This status line appears only after an accepted crop or join.
const char* const READY = "status レディ";

// What a paint saw: the view request, the image size and its first pixel.
std::string paintLine(int key, int width, int height, uint32_t firstPixel)
{
    // The buffer holds the longest line this format can produce; the colour is shown as six hex
    // digits.
    char text[64];
    std::snprintf(text, sizeof text, "paint %d %dx%d %06x", key, width, height, firstPixel);
    return text;
}

// A view whose paint records what it would show and then, like the real
// paint, consumes the view request.
class RecordingView : public ViewHandlers {
public:
    RecordingBackend* backend = nullptr;
    // Records the request still pending when the paint happens, then clears it the way the real
    // paint does. A later paint line showing the same key means the code under test set the key
    // again.
    void onPaint() override
    {
        backend->lines.push_back(paintLine(PendingViewKey, gImageInfo.width, gImageInfo.height, rgbAt(0, 0)));
        PendingViewKey = 0;
    }
    // Key events go straight to interpretKey, so the tests exercise the real key dispatch.
    void onKeyDown(unsigned key, unsigned, unsigned flags) override { interpretKey(key, flags); }
    void onMouseMove(int, int) override {}
    void onLButtonDown(int, int) override {}
    void onRButtonDown(int, int) override {}
    void onLButtonDblClk(int, int) override {}
    void onMButtonDblClk(int, int) override {}
    void onCommand(int) override {}
};

struct ImageOperationKeys : ::testing::Test {
    RecordingBackend backend;
    RecordingView view;

    // Each value here differs from what a reset leaves. OldImageInfo is zeroed, so no old image
    // exists until a test loads one.
    void SetUp() override
    {
        view.backend = &backend;
        installPlatform(&backend, &view);
        gRegionTable.currentRegion = 1;
        gRegionTable.repairReturn = -1;
        gRegionTable.colourLocked = 1;
        gRegionTable.previewOn = 1;
        gRegionTable.previewLevel = 5;
        gRegionTable.currentLevel = 4;
        gRegionTable.paintColourMode = 2;
        gBrush.brushSizeStep = 3;
        ZoomLevel = 2;
        EditMode = Idle;
        polygonCount = 0;
        vertexCount = 3;
        traceEnd = 0;
        rubberBandLength = 7;
        PendingViewKey = 0;
        OldImageInfo = ImageInfo{};
    }

    void setLabels(int width, int height, int16_t label)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                WorkImage[y][x].label = label;
    }

    void expectLabels(int width, int height, int16_t label)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(WorkImage[y][x].label, label) << x << "," << y;
    }

    void expectImage(int width, int height, const std::function<uint32_t(int, int)>& pixel)
    {
        ASSERT_EQ(gImageInfo.width, width);
        ASSERT_EQ(gImageInfo.height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(rgbAt(x, y), pixel(x, y)) << x << "," << y;
    }

    // These four values are among those an accepted crop or join clears, so seeing the SetUp
    // values proves no reset happened.
    void expectWorkKept()
    {
        EXPECT_EQ(gRegionTable.currentLevel, 4);
        EXPECT_EQ(gRegionTable.paintColourMode, 2);
        EXPECT_EQ(vertexCount, 3);
        EXPECT_EQ(rubberBandLength, 7);
    }

    // After an accepted crop or join: the work reset, and nothing more.
    void expectWorkReset()
    {
        // The first group must be cleared or kept at rest; from repairReturn down, the SetUp
        // values must survive the reset.
        EXPECT_EQ(gRegionTable.currentRegion, 1);
        EXPECT_EQ(gRegionTable.currentLevel, 0);
        EXPECT_EQ(gRegionTable.paintColourMode, 0);
        EXPECT_EQ(EditMode, Idle);
        EXPECT_EQ(polygonCount, 0);
        EXPECT_EQ(vertexCount, 0);
        EXPECT_EQ(traceEnd, 0);
        EXPECT_EQ(rubberBandLength, 0);
        EXPECT_EQ(gRegionTable.repairReturn, -1);
        EXPECT_EQ(gRegionTable.colourLocked, 1);
        EXPECT_EQ(gRegionTable.previewOn, 1);
        EXPECT_EQ(gRegionTable.previewLevel, 5);
        EXPECT_EQ(gBrush.brushSizeStep, 3);
        EXPECT_EQ(ZoomLevel, 2);
    }
};

TEST_F(ImageOperationKeys, ClosedGateMakesTheKeysDoNothingAtAll)
{
    struct State {
        const char* what;
        int currentRegion;
        int traceEnd;
        int editMode;
    };
    // Each state is one reason the gate stays closed: a region past the first, a closed trace, or
    // a non-idle edit mode.
    const State states[] = {
        {"one finished region", 2, 0, Idle},
        {"a closed polygon", 1, 5, Idle},
        {"polygon entry", 1, 0, PolygonLine},
        {"density correction", 1, 0, DensityEdit},
        {"colour search", 1, 0, ColourSearch},
        {"painting", 1, 0, Painting},
    };
    for (const State& s : states)
        for (unsigned key : {'M', 'L', 'P'}) {
            loadImage(200, 100, framed(200, 100, 10, 0xFFFFFF));
            loadOldImage(200, 60, newStartingWithOldRow(0));
            // A value no operation would write, so an unchanged width shows no backup was taken.
            BackupInfo.width = 12345;
            gRegionTable.currentRegion = s.currentRegion;
            traceEnd = s.traceEnd;
            EditMode = s.editMode;
            backend.lines.clear();

            deliverKeyDown(key, 0);

            // Not even a repaint is expected.
            EXPECT_EQ(backend.lines, Lines{}) << s.what << ", key " << char(key);
            EXPECT_EQ(BackupInfo.width, 12345) << s.what << ", key " << char(key);
            expectImage(200, 100, framed(200, 100, 10, 0xFFFFFF));
        }
}

TEST_F(ImageOperationKeys, AcceptedCropIsShownBeforeTheQuestionAndResetsTheWork)
{
    loadImage(200, 100, framed(200, 100, 10, 0xFFFFFF));
    setLabels(200, 100, 3);
    backend.answers = {IDYES};

    deliverKeyDown('M', 0);

    // The crop removes the 10-pixel white frame, so the new first pixel is the old busy(10, 10).
    uint32_t first = busy(10, 10);
    // The cropped image is painted before the question, and the status line and a second paint
    // come only after the yes.
    EXPECT_EQ(backend.lines, (Lines{paintLine(0x5A, 180, 80, first), CROP_BOX, READY, paintLine(0x5A, 180, 80, first)}));
    expectImage(180, 80, [](int x, int y) { return busy(x + 10, y + 10); });
    expectLabels(180, 80, 0);
    // Labels are cleared only inside the new 180 × 80 size.
    EXPECT_EQ(WorkImage[85][190].label, 3) << "labels beyond the new size stay";
    expectWorkReset();
}

TEST_F(ImageOperationKeys, RefusedCropRestoresEveryCellOfTheUncroppedImage)
{
    loadImage(200, 100, framed(200, 100, 10, 0xFFFFFF));
    setLabels(200, 100, 3);
    backend.answers = {IDNO};

    deliverKeyDown('M', 0);

    EXPECT_EQ(backend.lines,
              (Lines{paintLine(0x5A, 180, 80, busy(10, 10)), CROP_BOX, paintLine(0x5A, 200, 100, 0xFFFFFF)}));
    expectImage(200, 100, framed(200, 100, 10, 0xFFFFFF));
    expectLabels(200, 100, 3);
    expectWorkKept();
}

TEST_F(ImageOperationKeys, CropOrBrightenThatDoesNothingOnlyRedraws)
{
    loadImage(1, 100, [](int, int) { return 0x808080u; });
    PendingViewKey = 0x25;
    deliverKeyDown('M', 0);
    // A one-column image is too small to crop, so only a paint happens; it still shows the request
    // 0x25 that was pending before the key.
    EXPECT_EQ(backend.lines, Lines{paintLine(0x25, 1, 100, 0x808080)});

    loadImage(30, 20, [](int, int) { return 0xFFFFFFu; });
    backend.lines.clear();
    PendingViewKey = 0x26;
    deliverKeyDown('L', 0);
    // An all-white image cannot be brightened, so again only the pending request is painted.
    EXPECT_EQ(backend.lines, Lines{paintLine(0x26, 30, 20, 0xFFFFFF)});
    expectWorkKept();
}

TEST_F(ImageOperationKeys, BrightenAskedAndAnswered)
{
    const char* const box = "box yesno 明るさを増す作業を実施しました。　最低輝度　0 ⇒ 25\n\nこの画像を使用しますか？";
    auto picture = [](int x, int) { return x == 0 ? 0x000000u : x == 1 ? 0x80FF00u : 0xFFFFFFu; };

    loadImage(3, 1, picture);
    setLabels(3, 1, 2);
    backend.answers = {IDYES};
    deliverKeyDown('L', 0);
    // Unlike a crop, an accepted brighten brings no status line and keeps labels and work.
    EXPECT_EQ(backend.lines, (Lines{paintLine(0x5A, 3, 1, 0x191919), box, paintLine(0x5A, 3, 1, 0x191919)}));
    EXPECT_EQ(rgbAt(1, 0), 0x8DFF19u);
    expectLabels(3, 1, 2);
    expectWorkKept();

    loadImage(3, 1, picture);
    backend.lines.clear();
    backend.answers = {IDNO};
    deliverKeyDown('L', 0);
    // After no, the final paint shows the original black first pixel again.
    EXPECT_EQ(backend.lines, (Lines{paintLine(0x5A, 3, 1, 0x191919), box, paintLine(0x5A, 3, 1, 0x000000)}));
    expectImage(3, 1, picture);
}

TEST_F(ImageOperationKeys, AcceptedJoinShowsTheJoinedImageAndResetsTheWork)
{
    loadOldImage(100, 60, oldPixel);
    auto added = newStartingWithOldRow(59);
    // The new image's first row repeats old row 59, so the join keeps old rows 0 to 58 and appends
    // all 50 new rows, giving 109.
    loadImage(100, 50, added);
    // Labels are set over the whole joined height so the check can see them cleared.
    setLabels(100, 109, 2);
    backend.answers = {IDYES};

    deliverKeyDown('P', 0);

    EXPECT_EQ(backend.lines, (Lines{paintLine(0x0C, 100, 109, 0x000001), JOIN_BOX, READY,
                                    paintLine(0x0C, 100, 109, 0x000001)}));
    expectImage(100, 109, [&](int x, int y) { return y < 59 ? oldPixel(x, y) : added(x, y - 59); });
    expectLabels(100, 109, 0);
    expectWorkReset();
    // The backup still holds the 50-row new image after the join is accepted.
    EXPECT_EQ(BackupInfo.height, 50) << "the new image stays in the backup";
}

TEST_F(ImageOperationKeys, RefusedJoinShowsTheOldImage)
{
    loadOldImage(100, 60, oldPixel);
    loadImage(100, 50, newStartingWithOldRow(59));
    backend.answers = {IDNO};

    deliverKeyDown('P', 0);

    EXPECT_EQ(backend.lines,
              (Lines{paintLine(0x0C, 100, 109, 0x000001), JOIN_BOX, paintLine(0x0C, 100, 60, 0x000001)}));
    expectImage(100, 60, oldPixel);
    expectWorkKept();
}

TEST_F(ImageOperationKeys, FailedJoinNamesBothSizesAndShowsTheOldImageWithoutPaint)
{
    loadOldImage(100, 60, oldPixel);
    // Neither width nor height matches (100 × 60 against 90 × 50), so the join is refused before
    // any search.
    loadImage(90, 50, newPixel);
    setLabels(100, 60, 6);

    deliverKeyDown('P', 0);

    EXPECT_EQ(backend.lines, (Lines{"box ok 画像の連結作業を実施する為には、旧画像(100,60)⇔新画像(90,50)の\n\n"
                                    "縦・横どちらかのサイズが一致する必要があります。",
                                    paintLine(0x0C, 100, 60, 0x000001)}));
    expectImage(100, 60, oldPixel);
    // Labels over the old size are cleared even though the work state is kept.
    expectLabels(100, 60, 0);
    expectWorkKept();
}

TEST_F(ImageOperationKeys, JoinWithoutAMatchingRowSaysSo)
{
    loadOldImage(100, 60, oldPixel);
    // The new image's blue byte is 2 and the old one's is 1, so no row or column can match.
    loadImage(100, 50, newPixel);

    deliverKeyDown('P', 0);

    EXPECT_EQ(backend.lines, (Lines{NO_MATCH_BOX, paintLine(0x0C, 100, 60, 0x000001)}));
    expectImage(100, 60, oldPixel);
}

TEST_F(ImageOperationKeys, JoinBeforeAnyFileOpenPutsTheShownImageBack)
{
    loadImage(90, 50, newPixel);
    setLabels(90, 50, 6);

    // OldImageInfo is still zero from SetUp, so the box names the old size (0,0).
    deliverKeyDown('P', 0);

    EXPECT_EQ(backend.lines, (Lines{"box ok 画像の連結作業を実施する為には、旧画像(0,0)⇔新画像(90,50)の\n\n"
                                    "縦・横どちらかのサイズが一致する必要があります。",
                                    paintLine(0x0C, 90, 50, 0x000002)}));
    // With no old image, the new image and its labels stay as they were.
    expectImage(90, 50, newPixel);
    expectLabels(90, 50, 6);
}

} // namespace
