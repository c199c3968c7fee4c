/*
 * Runs the script runner on generated BMP images and checks its recorded output lines, its screen
 * shot and the area summary it writes. Each test builds a script body of moves, keys and box
 * answers. run() puts the size and open lines in front of that body, strips the start-up lines
 * from the output and returns the rest, so every expected list begins with the first effect of the
 * body. Shot tests rebuild the expected picture pixel by pixel from the ramp image, a fill colour
 * and frameAt(), which redraws the dashed two-colour frame. The halves image gives known averages
 * for status lines, and the ramp image gives exact window averages for shots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// These lines come first because the run starts in a temporary directory that has no Sample.jpg;
// openLines() adds the title line for the opened image.
const std::string STARTUP_LINES =
    "box ok サンプル画像（Sample.jpg）の読み込みに失敗しました。 -> ok\n"
    "title 面積集計 - Ochrelab : Sample.jpg\n";
const std::string WAITING = "待機中（ Q：終了・検索　W：塗装　E：消去 ）";

// Frame colour pairs: first and second colour.
constexpr uint32_t PAIRS[5][2] = {
    {0xFFFFFF, 0xFF0000}, {0x00FF00, 0xFF00FF}, {0x00FF00, 0xFFFFFF}, {0x00FF00, 0x000000}, {0xFFFFFF, 0x000000}};

// Two flat halves: (200, 100, 50) left of column 32, (20, 40, 220) from it on.
uint32_t halves(int x, int)
{
    // In a 64-pixel-wide image, any window that reaches across column 32 mixes both colours, while
    // a window wholly on one side averages to exactly that side's colour.
    return x < 32 ? 0xC86432u : 0x1428DCu;
}

// Red 2x, green 3y, blue 77: averages over a symmetric window are exact.
uint32_t ramp(int x, int y)
{
    // In the 100 x 80 image red is at most 2 x 99 = 198 and green at most 3 x 79 = 237, so no
    // channel overflows its byte. The value 0x64784D used below is red 100, green 120, blue 77,
    // the average around (50, 40).
    return uint32_t(2 * x) << 16 | uint32_t(3 * y) << 8 | 77u;
}

// Each test gets a fresh temporary directory, which TearDown removes; all runs within one test
// share it and overwrite pic.bmp and shot.bmp.
struct MeasureScript : ::testing::Test {
    std::string dir = makeTempDir();
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string openLines() { return STARTUP_LINES + "title 面積集計 - Ochrelab : " + dir + "/pic.bmp\n"; }

    // Runs the script on pic.bmp; returns the output after the open.
    std::string run(int w, int h, const std::function<uint32_t(int, int)>& image, const std::string& body,
                    Picture* shot = nullptr)
    {
        // The image is written again on every call, so a case in a loop never reads an earlier
        // case's picture file.
        writeFile(dir + "/pic.bmp", bmp24(w, h, image));
        std::string script = "size " + std::to_string(w) + " " + std::to_string(h) + "\nopen pic.bmp\n" + body;
        std::string shotPath = shot ? dir + "/shot.bmp" : "";
        RunResult r = runScript(dir, script, shotPath);
        // EXPECT rather than ASSERT, so the output is still returned and compared, which shows
        // where a failing run stopped.
        EXPECT_EQ(r.status, 0) << r.err;
        if (shot)
            EXPECT_TRUE(readShot(shotPath, *shot));
        // If the start is not as expected, the whole output is returned, so the caller's
        // comparison also fails and prints all of it.
        if (r.out.rfind(openLines(), 0) != 0) {
            ADD_FAILURE() << "unexpected start:\n" << r.out;
            return r.out;
        }
        return r.out.substr(openLines().size());
    }
};

// Adds a newline after every entry, matching the trailing newline of each output line.
std::string lines(const std::vector<std::string>& v)
{
    std::string out;
    for (const std::string& s : v)
        out += s + "\n";
    return out;
}

// Compares a shot with the expectation pixel by pixel, reporting a few.
void expectPicture(const Picture& shot, int w, int h, const std::function<uint32_t(int, int)>& want)
{
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);
    // No more than five differing pixels are reported, so a shifted picture does not flood the
    // log.
    int wrong = 0;
    for (int y = 0; y < h && wrong < 5; ++y)
        for (int x = 0; x < w && wrong < 5; ++x)
            if (shot.at(x, y) != want(x, y)) {
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << shot.at(x, y) << ", expected "
                              << want(x, y);
                ++wrong;
            }
}

// The colour of an overlay over r with a frame of the pair, or -1 off its
// outline.
int64_t frameAt(int x, int y, int left, int top, int right, int bottom, int dash, int pair)
{
    // Right and bottom are exclusive: a window of columns 29..71 is passed as left 29 and right
    // 72.
    if (x < left || x >= right || y < top || y >= bottom)
        return -1;
    // Top and bottom rows are tested before the side columns, so the corners follow the horizontal
    // dashes. With dash 5 and left 29, columns 29..33 take the first colour and 34..38 the second.
    if (y == top || y == bottom - 1)
        return PAIRS[pair][((x - left) / dash) % 2];
    if (x == left || x == right - 1)
        return PAIRS[pair][((y - top) / dash) % 2];
    // Interior points also give -1, so the caller chooses between the fill colour and the image.
    return -1;
}

// An answer line sets the reply for the next box, so each one stands just before the key that
// opens that box. Painting at level 0 covers every pixel of the window, which is why the later
// sample at (40, 20) reads region 1's colour.
TEST_F(MeasureScript, LifeOfARegionWithItsRepair)
{
    std::string out = run(64, 48, halves,
                          "move 10 20\nkey Q\nkey W\nmove 40 20\nkey Q\n"
                          "answer yes\nkey Q\n"
                          "answer yes\nkey W\n"
                          "answer no\nkey Q\n"
                          "answer yes\nkey Q\n"
                          "key Q\n");
    EXPECT_EQ(out,
              lines({
                  "status RGB検索開始 [ 7 ] 10 20   200 100 50／№（1）",
                  "cursor 10 20",
                  "status RGB検索中 [ 7 ] 10 20   200 100 50／№（ 1 ）",
                  "status 塗装開始 [ 7 ] 10 20   【 100％ 】 200 100 50／1",
                  "cursor 10 20",
                  "status 塗装中 [ 7 ] 10 20   【 100％ 】 200 100 50／№（ 1 ）",
                  "status 塗装中 [ 7 ] 40 20   【 100％ 】 200 100 50／№（ 1 ）",
                  "cursor 40 20",
                  "status " + WAITING + " [ 7 ] 40 20   【 100％ 】 200 100 50／№（ 1 ）",
                  "box yesno №（1）領域｛ 密度：100％　RGB平均色：200 100 50 ｝\\n\\nの塗装作業を終了し\\n\\n次の作業（RGB検索）に移行します。 -> yes",
                  "cursor 40 20",
                  // Every pixel of the window is region 1's paint.
                  "status RGB検索中 [ 7 ] 40 20   200 100 50／№（ 2 ）",
                  "box yesno この色｛ RGB平均色：200 100 50 ｝は №(1)領域と同じです。\\n\\n同領域を 『 改修 』 しますか？\\n\\n”いいえ”の場合は同一色による新規作業です。 -> yes",
                  "cursor 40 20",
                  "status " + WAITING + " [ 7 ] 40 20   【 100％ 】 200 100 50／№（ 1 ）",
                  "box yesno №（1）領域｛ 密度：100％　RGB平均色：200 100 50 ｝\\n\\nの 『 改修 』 作業を終了し\\n\\n№（2）領域の作業（RGB検索）に移行します。 -> no",
                  "cursor 40 20",
                  "status " + WAITING + " [ 7 ] 40 20   【 100％ 】 200 100 50／№（ 1 ）",
                  "box yesno №（1）領域｛ 密度：100％　RGB平均色：200 100 50 ｝\\n\\nの 『 改修 』 作業を終了し\\n\\n№（2）領域の作業（RGB検索）に移行します。 -> yes",
                  "cursor 40 20",
                  "status RGB検索中 [ 7 ] 40 20   200 100 50／№（ 2 ）",
                  "status レディ",
              }));
}

// Two '9' presses raise the level from 0 to 2, shown as 80 %, and region 2 keeps that level once
// the box is answered no.
TEST_F(MeasureScript, EqualColourAnsweredNoIsNewWorkAtThatLevel)
{
    // Region 1 finished at level 2 (80 %); region 2 samples the same paint.
    std::string out = run(64, 48, halves,
                          "move 10 20\nkey Q\nkey W\nkey 9\nkey 9\nkey Q\nanswer yes\nkey Q\n"
                          "key 0\nkey W\nkey W\n");
    std::string tail = lines({
        "status RGB検索中 [ 7 ] 10 20   200 100 50／№（ 2 ）",
        "box yesno この色｛ RGB平均色：200 100 50 ｝は №(1)領域と同じです。\\n\\n同領域を 『 改修 』 しますか？\\n\\n”いいえ”の場合は同一色による新規作業です。 -> no",
        "cursor 10 20",
        "status " + WAITING + " [ 7 ] 10 20   【 80％ 】 200 100 50／№（ 2 ）",
        "status 塗装開始 [ 7 ] 10 20   【 80％ 】 200 100 50／2",
        "cursor 10 20",
        "status 塗装中 [ 7 ] 10 20   【 80％ 】 200 100 50／№（ 2 ）",
    });
    // Only the tail is compared; the lines of region 1's whole run before it are not checked.
    ASSERT_GE(out.size(), tail.size());
    // '0' while sampling with the preview off changes nothing but redraws.
    EXPECT_EQ(out.substr(out.size() - tail.size() - std::string("cursor 10 20\n").size()), "cursor 10 20\n" + tail)
        << out;
}

// The window at (53, 20) spans columns 32..74, clipped to 32..63, all in the right half, so the
// average is exactly 20 40 220. After the expose the first W leaves no line, and only the W after
// the mouse move starts painting.
TEST_F(MeasureScript, WAfterARepaintWaitsForTheMouse)
{
    std::string out = run(64, 48, halves, "move 53 20\nkey Q\nexpose\nkey W\nmove 54 20\nkey W\n");
    EXPECT_EQ(out, lines({
                       "status RGB検索開始 [ 7 ] 53 20   20 40 220／№（1）",
                       "cursor 53 20",
                       "status RGB検索中 [ 7 ] 53 20   20 40 220／№（ 1 ）",
                       "status RGB検索中 [ 7 ] 54 20   20 40 220／№（ 1 ）",
                       "status 塗装開始 [ 7 ] 54 20   【 100％ 】 20 40 220／1",
                       "cursor 54 20",
                       "status 塗装中 [ 7 ] 54 20   【 100％ 】 20 40 220／№（ 1 ）",
                   }));
}

TEST_F(MeasureScript, RemovalKeysChooseTheModeByTheLock)
{
    // The first E comes from sampling and the second from painting; the two start different
    // removal modes, as their status lines show.
    std::string out = run(64, 48, halves, "move 10 20\nkey Q\nkey E\nkey W\nkey Q\nkey W\nkey E\nkey E\nkey W\n");
    EXPECT_EQ(out, lines({
                       "status RGB検索開始 [ 7 ] 10 20   200 100 50／№（1）",
                       "cursor 10 20",
                       "status RGB検索中 [ 7 ] 10 20   200 100 50／№（ 1 ）",
                       "status 塗装済み塗料・除去開始 [ 7 ] 10 20",
                       "cursor 10 20",
                       "status 塗装済み塗料・除去中 [ 7 ] 10 20",
                       // 'W' in EraseAnyPaint is ignored; 'Q' samples on unlocked.
                       "cursor 10 20",
                       "status RGB検索中 [ 7 ] 10 20   200 100 50／№（ 1 ）",
                       "status 塗装開始 [ 7 ] 10 20   【 100％ 】 200 100 50／1",
                       "cursor 10 20",
                       "status 塗装中 [ 7 ] 10 20   【 100％ 】 200 100 50／№（ 1 ）",
                       "status 塗り立て塗料・除去開始 [ 7 ] 10 20",
                       "cursor 10 20",
                       "status 塗り立て塗料・除去中 [ 7 ] 10 20",
                       // The second 'E' is ignored; 'W' paints again.
                       "cursor 10 20",
                       "status 塗装中 [ 7 ] 10 20   【 100％ 】 200 100 50／№（ 1 ）",
                   }));
}

TEST_F(MeasureScript, SizeKeysOnlyWhileSamplingPaintingOrRemoving)
{
    // Size keys pressed before Q leave no line at all. The number in brackets is the size step:
    // VK_HOME takes it from 8 back to 7 here, and '1' lowers it to 6.
    std::string out = run(64, 48, halves, "move 10 20\nkey 2\nkey VK_END\nkey Q\nkey 2\nkey VK_HOME\nkey 1\n");
    EXPECT_EQ(out, lines({
                       "status RGB検索開始 [ 7 ] 10 20   200 100 50／№（1）",
                       "cursor 10 20",
                       "status RGB検索中 [ 7 ] 10 20   200 100 50／№（ 1 ）",
                       // Half-size 34: columns 0..44 (32 of the left half, 13 of
                       // the right), so red (6400 + 260) / 45 = 148, green
                       // (3200 + 520) / 45 = 82, blue (1600 + 2860) / 45 = 99.
                       "cursor 10 20",
                       "status RGB検索中 [ 8 ] 10 20   148 82 99／№（ 1 ）",
                       "cursor 10 20",
                       "status RGB検索中 [ 7 ] 10 20   200 100 50／№（ 1 ）",
                       "cursor 10 20",
                       "status RGB検索中 [ 6 ] 10 20   200 100 50／№（ 1 ）",
                   }));
}

TEST_F(MeasureScript, LevelChangedWhilePaintingShowsAtTheNextMove)
{
    // Starting from level 0, VK_INSERT shows 90 %, then '9' shows 80 % and VK_DELETE shows 90 %
    // again. find() is used because the lines before these are not compared.
    std::string out = run(64, 48, halves, "move 10 20\nkey Q\nkey W\nkey VK_INSERT\nkey 9\nkey VK_DELETE\n");
    EXPECT_NE(out.find("cursor 10 20\nstatus 塗装中 [ 7 ] 10 20   【 90％ 】 200 100 50／№（ 1 ）\n"
                       "cursor 10 20\nstatus 塗装中 [ 7 ] 10 20   【 80％ 】 200 100 50／№（ 1 ）\n"
                       "cursor 10 20\nstatus 塗装中 [ 7 ] 10 20   【 90％ 】 200 100 50／№（ 1 ）\n"),
              std::string::npos)
        << out;
}

TEST_F(MeasureScript, DAnsweredNoStillRedrawsAndVTwiceShowsPaintAgain)
{
    // Only the first D opens a box and only the V presses change the status; the second D and the
    // Q leave no line.
    std::string out = run(64, 48, halves, "key D\nkey V\nkey D\nkey Q\nkey V\n");
    EXPECT_EQ(out, lines({
                       "box yesno 塗料をすべて消去します。 -> no",
                       "status 一時的に塗料を消去し、面積確定作業を停止しています。　この制限は 'V' または（+）キーで解除されます。",
                       "status レディ",
                   }));
}

// Shots. The 100 x 80 ramp image fills a 100 x 80 view at zoom 1.

TEST_F(MeasureScript, SamplingMarkerIsFilledAndDashedByFives)
{
    Picture shot;
    // The window 29..71 x 19..61 is passed to frameAt as right 72 and bottom 62; a 43-pixel side
    // gets dashes of 5.
    run(100, 80, ramp, "move 50 40\nkey Q\n", &shot);
    // Window 29..71 x 19..61: averages red 100, green 120, blue 77.
    expectPicture(shot, 100, 80, [](int x, int y) -> uint32_t {
        int64_t f = frameAt(x, y, 29, 19, 72, 62, 5, 0);
        if (f >= 0)
            return static_cast<uint32_t>(f);
        if (x >= 29 && x < 72 && y >= 19 && y < 62)
            return 0x64784D;
        return ramp(x, y);
    });
}

TEST_F(MeasureScript, MarkerMovedRightRestoresItsLeftColumn)
{
    Picture shot;
    // Moving right by one shifts the window to 30..72, so the red average becomes 2 x 51 = 102
    // (0x66), and column 29 must show the ramp again.
    run(100, 80, ramp, "move 50 40\nkey Q\nmove 51 40\n", &shot);
    expectPicture(shot, 100, 80, [](int x, int y) -> uint32_t {
        int64_t f = frameAt(x, y, 30, 19, 73, 62, 5, 0);
        if (f >= 0)
            return static_cast<uint32_t>(f);
        if (x >= 30 && x < 73 && y >= 19 && y < 62)
            return 0x66784D;
        return ramp(x, y);
    });
}

TEST_F(MeasureScript, OnePixelMarkerShowsTheFramesFirstColour)
{
    Picture shot;
    // Six '1' presses take the step from 7 to 1, which is half-size 0. After the move only (51,
    // 40) differs from the ramp.
    run(100, 80, ramp, "move 50 40\nkey Q\nkey 1\nkey 1\nkey 1\nkey 1\nkey 1\nkey 1\nmove 51 40\n", &shot);
    expectPicture(shot, 100, 80, [](int x, int y) { return x == 51 && y == 40 ? 0xFFFFFFu : ramp(x, y); });
}

// Each case is one mode: the keys that reach it after the move, the PAIRS row of its frame, and
// whether the window shows the sampled paint.
struct BrushCase {
    const char* keys;
    int pair;
    bool painted;
};

TEST_F(MeasureScript, BrushFrameTakesThePairOfTheMode)
{
    const BrushCase cases[] = {
        {"key Q\nkey W\n", 2, true},
        {"key Q\nkey W\nkey E\n", 3, false},
        {"key Q\nkey E\n", 4, false},
    };
    for (const BrushCase& c : cases) {
        Picture shot;
        // Each case is a separate run from a fresh start, so no mode carries over from the case
        // before.
        run(100, 80, ramp, std::string("move 50 40\n") + c.keys, &shot);
        expectPicture(shot, 100, 80, [&](int x, int y) -> uint32_t {
            int64_t f = frameAt(x, y, 29, 19, 72, 62, 5, c.pair);
            if (f >= 0)
                return static_cast<uint32_t>(f);
            // Only painting fills the window with the sampled colour (100, 120, 77); the removal
            // modes leave the image visible under the frame.
            if (c.painted && x >= 29 && x < 72 && y >= 19 && y < 62)
                return 0x64784D;
            return ramp(x, y);
        });
    }
}

// nines counts the '9' presses after T; period is the spacing of the painted dots in both
// directions.
struct PatternCase {
    int nines;
    int period;
};

TEST_F(MeasureScript, DotPatternsOfLevelsZeroFiveAndTen)
{
    const PatternCase cases[] = {{0, 1}, {5, 2}, {10, 20}};
    for (const PatternCase& c : cases) {
        // The script paints region 1 around (50, 40) and finishes it before T and the level
        // presses, so the patch holds region 1's paint.
        std::string body = "move 50 40\nkey Q\nkey W\nkey Q\nanswer yes\nkey Q\nkey Q\nkey T\n";
        for (int i = 0; i < c.nines; ++i)
            body += "key 9\n";
        Picture shot;
        run(100, 80, ramp, body, &shot);
        expectPicture(shot, 100, 80, [&](int x, int y) -> uint32_t {
            bool inPatch = x >= 29 && x < 72 && y >= 19 && y < 62;
            // A patch pixel shows paint only where both coordinates are multiples of the period.
            // With period 2, (30, 20) is painted but (31, 20) and (30, 21) are not; with period 20
            // only x 40 or 60 with y 20, 40 or 60.
            return inPatch && x % c.period == 0 && y % c.period == 0 ? 0x64784Du : ramp(x, y);
        });
    }
}

// A diagonal stroke of the 3 x 3 brush (size step 2) from image pixel
// (10, 10) to (20, 20) in one move: with the continuous brush the squares
// of all eleven pixels of the way are painted, 9 + 10 x 5 = 59 pixels, each
// further square adding a row of three and a column of two; without it only
// the two ends, 2 x 9 = 18.
TEST_F(MeasureScript, ContinuousBrushPaintsEveryPixelOfAFastStroke)
{
    // Five '1' presses bring the step from 7 down to 2.
    const std::string stroke = "move 10 10\nkey Q\nkey 1\nkey 1\nkey 1\nkey 1\nkey 1\nkey W\nmove 20 20\n"
                               "key Q\nanswer yes\nkey Q\nkey Q\nanswer yes\nkey S\n";
    struct Case {
        const char* option;
        const char* area;
    };
    // The second case turns the option off after turning it on, and the third never sets it. Both
    // must give the area of the two ends alone, so off is also the default.
    const Case cases[] = {{"option interpolate on\n", " 59\r\n"},
                          {"option interpolate on\noption interpolate off\n", " 18\r\n"},
                          {"", " 18\r\n"}};
    // "塗装面積 ＝" in CP932.
    const std::string paintedArea = "\x93\x68\x91\x95\x96\xca\x90\xcf \x81\x81";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        run(64, 48, ramp, std::string(c.option) + stroke);
        // The file is read as raw bytes, since the summary is CP932 text with CRLF line ends.
        std::vector<uint8_t> summary = readFile(dir + "/pic_PaintSum.txt");
        std::string text(summary.begin(), summary.end());
        // Matching from the start of the line through the CRLF ties the number to this label and
        // stops 18 from matching inside 180.
        EXPECT_NE(text.find("\r\n" + paintedArea + c.area), std::string::npos) << text;
    }
}

} // namespace
