/*
 * Drives the whole application through a text script and checks both the lines it prints and a
 * screenshot of the final view. Each test writes 24-bit BMP pictures into a fresh temporary
 * directory and calls runScript with a 200 x 150 view. It strips the two fixed start-up lines and
 * compares the rest with the expected title, box and status lines. The expected view comes from a
 * second run that only opens a picture of the expected colours, so the comparison does not depend
 * on how the view places or scales an image. The tests cover joining two opened images, cropping,
 * brightening, and keys that must add nothing after region or polygon work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "image_fixture.h"
#include "support/test_support.h"

namespace {

using Colours = std::function<uint32_t(int, int)>;

// Every run's output begins with these two lines; run checks them as a prefix and removes them, so
// tests compare only what their own script produced.
const std::string STARTUP_LINES =
    "box ok サンプル画像（Sample.jpg）の読み込みに失敗しました。 -> ok\n"
    "title 面積集計 - Ochrelab : Sample.jpg\n";
// The message newlines stay as the two characters backslash and n, as the script output writes
// them; each test appends the " -> yes" or " -> no" reply itself.
const std::string JOIN_BOX = "box yesno 画像の連結作業を実施しました。　\\n\\nこの画像を使用しますか？";
const std::string BRIGHTEN_BOX =
    "box yesno 明るさを増す作業を実施しました。　最低輝度　0 ⇒ 25\\n\\nこの画像を使用しますか？";
// The sizes in this text match CropKeptAndRefused: a 60 x 40 picture with a 5-pixel frame loses 5
// pixels on each side and becomes 50 x 30.
const std::string CROP_BOX = "box yesno 枠取り作業を実施しました。　幅,高さ 60,40 ⇒ 50,30\\n\\n"
                             "この画像を使用しますか？その場合、それまでの作業結果は初期化されます。";

// Old image rows 0 to 29; the new image starts with old row 29.
Colours oldRows = oldPixel;
// Row 29 is the last row of the 30-row old image, so the join seams there: 29 old rows plus 20 new
// rows give the 49 rows that TwoOpenedImagesJoinedAndKept expects.
Colours newRows = newStartingWithOldRow(29);

// Black, mid grey, white and a mixed colour, which brighten maps to 25, 141,
// 255 and (141, 255, 25).
uint32_t fourTones(int x, int y)
{
    static const uint32_t tones[4] = {0x000000, 0x808080, 0xFFFFFF, 0x80FF00};
    // The index (x + 2y) % 4 makes neighbours along a row differ and shifts each row by two; for
    // example, (1, 1) gives index 3, the mixed colour.
    return tones[(x + 2 * y) % 4];
}

// Uses the same index as fourTones, so each pixel's expected brightened tone sits at the same
// position; 0x19 is 25 and 0x8D is 141.
uint32_t fourTonesBrightened(int x, int y)
{
    static const uint32_t tones[4] = {0x191919, 0x8D8D8D, 0xFFFFFF, 0x8DFF19};
    return tones[(x + 2 * y) % 4];
}

struct ImageOperationScript : ::testing::Test {
    // Each test gets its own directory. TearDown removes it together with every picture and
    // shot.bmp written into it.
    std::string dir = makeTempDir();
    void TearDown() override { std::filesystem::remove_all(dir); }

    void writePicture(const std::string& name, int w, int h, const Colours& colours)
    {
        writeFile(dir + "/" + name, bmp24(w, h, colours));
    }

    // The title line names the opened file by its full path inside dir.
    std::string title(const std::string& name) { return "title 面積集計 - Ochrelab : " + dir + "/" + name + "\n"; }

    // Runs the script in a 200 x 150 view; returns the output after the
    // start-up lines and the final view.
    std::string run(const std::string& body, Picture& shot)
    {
        // The size line is prepended to every script, including the reference run in viewOfOpened,
        // so both screenshots cover the same 200 x 150 view.
        RunResult r = runScript(dir, "size 200 150\n" + body, dir + "/shot.bmp");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(readShot(dir + "/shot.bmp", shot));
        // rfind at position 0 only tests for a prefix. On a mismatch the whole output is returned,
        // so the caller's EXPECT_EQ prints it in full.
        if (r.out.rfind(STARTUP_LINES, 0) != 0) {
            ADD_FAILURE() << "unexpected start:\n" << r.out;
            return r.out;
        }
        return r.out.substr(STARTUP_LINES.size());
    }

    // The view after nothing but opening a picture of these colours.
    Picture viewOfOpened(int w, int h, const Colours& colours)
    {
        // Writes expected.bmp into the same directory and overwrites shot.bmp, so call it only
        // after the test's own screenshot has been read.
        writePicture("expected.bmp", w, h, colours);
        Picture shot;
        run("open expected.bmp\n", shot);
        return shot;
    }
};

void expectSameView(const Picture& shot, const Picture& want)
{
    // A size mismatch ends the check before any pixel is compared.
    ASSERT_EQ(shot.width, want.width);
    ASSERT_EQ(shot.height, want.height);
    // Reporting stops after five wrong pixels to keep failure output short.
    int wrong = 0;
    for (int y = 0; y < shot.height && wrong < 5; ++y)
        for (int x = 0; x < shot.width && wrong < 5; ++x)
            if (shot.at(x, y) != want.at(x, y)) {
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << shot.at(x, y) << ", expected "
                              << want.at(x, y);
                ++wrong;
            }
}

TEST_F(ImageOperationScript, TwoOpenedImagesJoinedAndKept)
{
    writePicture("a.bmp", 40, 30, oldRows);
    writePicture("b.bmp", 40, 20, newRows);
    Picture shot;
    // The answer line supplies the reply to the join box that the second open raises; the output
    // shows it as " -> yes".
    std::string out = run("open a.bmp\nopen b.bmp\nanswer yes\nkey P\n", shot);
    // Only a kept join adds the status line; the refused join below adds none.
    EXPECT_EQ(out, title("a.bmp") + title("b.bmp") + JOIN_BOX + " -> yes\nstatus レディ\n");
    // Rows 0 to 28 come from the old image and rows 29 to 48 from new rows 0 to 19.
    expectSameView(shot, viewOfOpened(40, 49, [](int x, int y) { return y < 29 ? oldRows(x, y) : newRows(x, y - 29); }));
}

TEST_F(ImageOperationScript, JoinAnsweredNoShowsTheOldImage)
{
    writePicture("a.bmp", 40, 30, oldRows);
    writePicture("b.bmp", 40, 20, newRows);
    Picture shot;
    std::string out = run("open a.bmp\nopen b.bmp\nanswer no\nkey P\n", shot);
    EXPECT_EQ(out, title("a.bmp") + title("b.bmp") + JOIN_BOX + " -> no\n");
    expectSameView(shot, viewOfOpened(40, 30, oldRows));
}

TEST_F(ImageOperationScript, JoinOfUnequalSizesNamesThemAndShowsTheOldImage)
{
    writePicture("a.bmp", 40, 30, oldRows);
    // Neither the widths (40 and 30) nor the heights (30 and 20) agree, so the box is ok-only and
    // the script needs no answer.
    writePicture("b.bmp", 30, 20, newPixel);
    Picture shot;
    std::string out = run("open a.bmp\nopen b.bmp\nkey P\n", shot);
    EXPECT_EQ(out, title("a.bmp") + title("b.bmp") +
                       "box ok 画像の連結作業を実施する為には、旧画像(40,30)⇔新画像(30,20)の\\n\\n"
                       "縦・横どちらかのサイズが一致する必要があります。 -> ok\n");
    expectSameView(shot, viewOfOpened(40, 30, oldRows));
}

TEST_F(ImageOperationScript, CropKeptAndRefused)
{
    Colours picture = framed(60, 40, 5, 0xFFFFFF);
    writePicture("pic.bmp", 60, 40, picture);
    Picture shot;
    std::string out = run("open pic.bmp\nanswer yes\nkey M\nkey A\n", shot);
    EXPECT_EQ(out, title("pic.bmp") + CROP_BOX + " -> yes\nstatus レディ\n");
    // The kept crop drops the 5-pixel frame, so expected pixel (x, y) is the picture's (x + 5, y +
    // 5).
    expectSameView(shot, viewOfOpened(50, 30, [&](int x, int y) { return picture(x + 5, y + 5); }));

    // The picture is written again so that the second run opens the same 60 x 40 image.
    writePicture("pic.bmp", 60, 40, picture);
    out = run("open pic.bmp\nanswer no\nkey M\nkey A\n", shot);
    EXPECT_EQ(out, title("pic.bmp") + CROP_BOX + " -> no\n");
    expectSameView(shot, viewOfOpened(60, 40, picture));
}

TEST_F(ImageOperationScript, BrightenKeptAndRefused)
{
    writePicture("pic.bmp", 30, 20, fourTones);
    Picture shot;
    std::string out = run("open pic.bmp\nanswer yes\nkey L\n", shot);
    // Unlike join and crop, a kept brighten prints no status line.
    EXPECT_EQ(out, title("pic.bmp") + BRIGHTEN_BOX + " -> yes\n");
    expectSameView(shot, viewOfOpened(30, 20, fourTonesBrightened));

    writePicture("pic.bmp", 30, 20, fourTones);
    out = run("open pic.bmp\nanswer no\nkey L\n", shot);
    EXPECT_EQ(out, title("pic.bmp") + BRIGHTEN_BOX + " -> no\n");
    expectSameView(shot, viewOfOpened(30, 20, fourTones));
}

// The keys after the given work must add nothing: no box, no status, no
// change on screen, compared with the same run without them.
void expectGateClosedAfter(ImageOperationScript& t, const std::string& work)
{
    // The picture fills the whole 200 x 150 view, so any change to the view would show in the
    // screenshot.
    t.writePicture("pic.bmp", 200, 150, framed(200, 150, 10, 0xFFFFFF));
    Picture before, after;
    // The same script runs twice, the second time with keys M, L and P appended; the output and
    // the view must be identical.
    std::string base = t.run("open pic.bmp\n" + work, before);
    std::string withKeys = t.run("open pic.bmp\n" + work + "key M\nkey L\nkey P\n", after);
    EXPECT_EQ(withKeys, base);
    expectSameView(after, before);
}

TEST_F(ImageOperationScript, GateClosedAfterAFinishedRegion)
{
    // Sample, paint, lock, finish region 1 (Yes), leave the colour search.
    expectGateClosedAfter(*this, "move 60 60\nkey Q\nkey W\nmove 70 60\nkey Q\nanswer yes\nkey Q\nkey Q\n");
}

TEST_F(ImageOperationScript, GateClosedAfterAClosedPolygon)
{
    // Three left clicks and a right click at the corners (30, 30), (120, 30), (120, 100) and (30,
    // 100).
    expectGateClosedAfter(*this, "left 30 30\nleft 120 30\nleft 120 100\nright 30 100\n");
}

} // namespace
