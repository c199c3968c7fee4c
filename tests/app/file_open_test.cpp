// File Open through the view's command, with a recording backend: what the
// old-image plane keeps, and that a refused or cancelled open changes nothing.

#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "measure/brush.h"
#include "app/commands.h"
#include "app/edit_mode.h"
#include "app/ochrelab_view.h"
#include "app/recent_files.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "image/jpeg_intake.h"
#include "support/format_fixtures.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t FIRST_COLOUR = 0x102030;
constexpr uint32_t SECOND_COLOUR = 0x405060;
constexpr int UNTOUCHED_KEY = 0x5A;

// The colour quad a cell of that 0x00RRGGBB colour holds: blue, green, red
// and their average from the low byte up.
uint32_t quadOf(uint32_t rgb)
{
    // Worked example: 0x102030 gives r 0x10, g 0x20 and b 0x30, whose truncated average (16 + 32 +
    // 48) / 3 is 32, so the quad is 0x20102030.
    uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return b | g << 8 | r << 16 | ((r + g + b) / 3) << 24;
}

// Each test runs in its own temporary directory with a recording backend and a view installed, an
// empty recent list and an 80 x 60 client area.
struct FileOpen : ::testing::Test {
    std::string dir = makeTempDir();
    std::filesystem::path startDir = std::filesystem::current_path();
    RecordingBackend backend;
    COchrelabView view;

    // The current directory is changed before the backend and view are installed, and the recorded
    // lines are cleared after the resize, so expectations hold only what the test itself caused.
    void SetUp() override
    {
        // No Sample.jpg here, and work.bmp goes into this directory too.
        std::filesystem::current_path(dir);
        backend.program = dir + "/ochrelab";
        installPlatform(&backend, &view);
        gRecentFiles.count = 0;
        deliverResize(80, 60);
        backend.lines.clear();
    }

    // Returning to the starting directory comes first, so the temporary directory is no longer the
    // current one when it is removed.
    void TearDown() override
    {
        std::filesystem::current_path(startDir);
        std::filesystem::remove_all(dir);
    }

    // Writes a 24-bit bitmap filled with one colour and returns its full path.
    std::string bitmap(const std::string& name, int width, int height, uint32_t colour)
    {
        std::string path = dir + "/" + name;
        writeFile(path, bmp24(width, height, [colour](int, int) { return colour; }));
        return path;
    }

    // The backend's open dialog answers with this path; an empty path stands for a cancelled
    // dialog.
    void open(const std::string& path)
    {
        backend.nextOpenPath = path;
        deliverCommand(ID_FILE_OPEN);
    }
};

TEST_F(FileOpen, TwoOpensLeaveTheFirstOpenedImageAsTheOldImage)
{
    std::string first = bitmap("first.bmp", 30, 20, FIRST_COLOUR);
    std::string second = bitmap("second.bmp", 12, 10, SECOND_COLOUR);
    open(first);
    open(second);

    EXPECT_EQ(OldImageInfo.width, 30);
    EXPECT_EQ(OldImageInfo.height, 20);
    // The old record is taken after the new name was stored.
    EXPECT_STREQ(OldImageInfo.name, second.c_str());
    EXPECT_EQ(OldImagePlane[0][0], quadOf(FIRST_COLOUR));
    EXPECT_EQ(OldImagePlane[19][29], quadOf(FIRST_COLOUR));
    EXPECT_EQ(gImageInfo.width, 12);
    EXPECT_EQ(colourQuadOf(WorkImage[9][11]), quadOf(SECOND_COLOUR));
    // Each accepted open records exactly one title line, naming the opened path.
    EXPECT_EQ(backend.lines, (std::vector<std::string>{"title 面積集計 - Ochrelab : " + first,
                                                       "title 面積集計 - Ochrelab : " + second}));
}

TEST_F(FileOpen, AcceptedFileResetsTheWorkAndAsksForANewPlacement)
{
    open(bitmap("first.bmp", 30, 20, FIRST_COLOUR));
    gRegionTable.currentRegion = 4;
    gRegionTable.colourLocked = 1;
    gRegionTable.currentLevel = 3;
    gRegionTable.paintColourMode = 2;
    gRegionTable.previewOn = 1;
    EditMode = Painting;
    ZoomLevel = 3;
    // Two steps away from the starting brush size, so the expected size after the open shows a
    // reset rather than the stepped value.
    stepBrushSize(+1);
    stepBrushSize(+1);
    backend.lines.clear();

    // The open's own paint takes the request: a paint that follows it
    // would find it cleared.
    PendingViewKey = UNTOUCHED_KEY;
    backend.nextOpenPath = bitmap("second.bmp", 12, 10, SECOND_COLOUR);
    // fileOpen is called directly here, not through the command, and the request is still replaced
    // by VIEW_NEW_IMAGE.
    fileOpen();
    EXPECT_EQ(PendingViewKey, VIEW_NEW_IMAGE);
    EXPECT_EQ(gRegionTable.currentRegion, 1);
    EXPECT_EQ(gRegionTable.colourLocked, 0);
    EXPECT_EQ(gRegionTable.currentLevel, 0);
    EXPECT_EQ(gRegionTable.paintColourMode, 0);
    // The preview choice is a viewing choice and survives the open, unlike the region and mode
    // fields above it.
    EXPECT_EQ(gRegionTable.previewOn, 1) << "kept";
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(ZoomLevel, 0);
    EXPECT_EQ(gBrush.brushSizeStep, 7);
    EXPECT_EQ(gBrush.brushHalfSize, 21);
}

TEST_F(FileOpen, RefusedOrCancelledOpenChangesNothing)
{
    std::string shown = bitmap("shown.bmp", 30, 20, FIRST_COLOUR);
    std::string earlier = bitmap("earlier.bmp", 8, 8, SECOND_COLOUR);
    // Opening earlier and then shown makes the 8 x 8 image the old image, carrying shown's name,
    // before any refused case runs.
    open(earlier);
    open(shown);
    // A directory whose name ends in .bmp must be refused like a file that cannot be read.
    std::filesystem::create_directory(dir + "/a folder.bmp");
    Bytes thirtyTwoBit;
    // A complete 32-bit BMP: 14 header bytes plus a 40-byte info header put the pixels at offset
    // 54, followed by 2 x 2 pixels of 4 bytes, 16 in all, giving the 70-byte size. The first fill
    // is the 16 header bytes after the image size.
    thirtyTwoBit.u8('B').u8('M').u32(70).u32(0).u32(54).u32(40).u32(2).u32(2).u16(1).u16(32).u32(0).u32(16)
        .fill(16, 0).fill(16, 0xFF);
    writeFile(dir + "/deep.bmp", thirtyTwoBit.data);
    // JPEG, TIFF and PNG files that start with their format's signature but stop before any image
    // data.
    writeFile(dir + "/broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00});
    writeFile(dir + "/broken.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 1});
    writeFile(dir + "/broken.PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0});

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", dir + "/無い 画像.bmp"},
        {"directory", dir + "/a folder.bmp"},
        {"32 bits per pixel", dir + "/deep.bmp"},
        {"undecodable JPEG", dir + "/broken.jpg"},
        {"undecodable TIFF", dir + "/broken.tif"},
        {"undecodable PNG", dir + "/broken.PNG"},
        {"cancelled", ""},
    };
    // Every case first marks state that a successful open would reset, then checks that all of it,
    // both images and the old image included, is as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkImage[5][5].label = 3;
        gRegionTable.currentRegion = 2;
        EditMode = ColourSearch;
        ZoomLevel = 2;
        PendingViewKey = UNTOUCHED_KEY;
        backend.lines.clear();

        open(c.path);

        std::vector<std::string> expected;
        if (!c.path.empty()) {
            std::string shownPath = c.path;
            // For these three formats the failure box names work.bmp in the current directory, not
            // the chosen file.
            if (c.path.ends_with(".jpg") || c.path.ends_with(".tif") || c.path.ends_with(".PNG"))
                shownPath = dir + "/work.bmp";
            expected.push_back("box ok サンプル画像（" + shownPath + "）の読み込みに失敗しました。");
        }
        // A cancelled dialog expects no line at all, not even a box.
        EXPECT_EQ(backend.lines, expected) << "no title, no redraw";
        EXPECT_EQ(PendingViewKey, UNTOUCHED_KEY) << "no paint ran";
        EXPECT_STREQ(gImageInfo.name, shown.c_str());
        EXPECT_EQ(gImageInfo.width, 30);
        EXPECT_EQ(gImageInfo.height, 20);
        EXPECT_EQ(colourQuadOf(WorkImage[19][29]), quadOf(FIRST_COLOUR));
        EXPECT_EQ(WorkImage[5][5].label, 3);
        EXPECT_EQ(OldImageInfo.width, 8);
        EXPECT_STREQ(OldImageInfo.name, shown.c_str());
        EXPECT_EQ(OldImagePlane[7][7], quadOf(SECOND_COLOUR));
        EXPECT_EQ(gRegionTable.currentRegion, 2);
        EXPECT_EQ(EditMode, ColourSearch);
        EXPECT_EQ(ZoomLevel, 2);
    }
    // WorkImage is shared program state, so the mark is cleared for the tests that follow.
    WorkImage[5][5].label = 0;
}

TEST_F(FileOpen, JpegIsTitledWithItsOwnPathWhileWorkBmpHoldsTheCopy)
{
    // A 16 x 8 mid-grey RGB image compressed at quality 100 without subsampling; a pitch of 0
    // means rows are packed tightly. The library allocates the output, which is why it is released
    // with tjFree.
    unsigned char rgb[16 * 8 * 3];
    std::memset(rgb, 0x80, sizeof rgb);
    tjhandle c = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(c, rgb, 16, 0, 8, TJPF_RGB, &jpeg, &size, TJSAMP_444, 100, 0), 0);
    std::string path = dir + "/写真 1.jpg";
    writeFile(path, std::vector<uint8_t>(jpeg, jpeg + size));
    tjFree(jpeg);
    tjDestroy(c);

    open(path);
    EXPECT_EQ(backend.lines, std::vector<std::string>{"title 面積集計 - Ochrelab : " + path});
    EXPECT_STREQ(gImageInfo.name, path.c_str());
    EXPECT_EQ(gImageInfo.width, 16);
    EXPECT_EQ(gImageInfo.height, 8);
    EXPECT_TRUE(std::filesystem::exists(dir + "/work.bmp"));
}

// The first entry offers every image the intake reads, in either case, and
// the work files; the original entry and the work files' follow.
TEST_F(FileOpen, DialogOffersEveryReadableImageFirst)
{
    // A cancelled open still shows the dialog, so its filter names and patterns are recorded.
    open("");
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::stringstream s(text);
        for (std::string l; std::getline(s, l);)
            out.push_back(l);
        return out;
    };
    std::vector<std::string> texts = lines(backend.openFilterText);
    std::vector<std::string> patterns = lines(backend.openPattern);
    // The dialog is given three entries, with one name line and one pattern line for each.
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(patterns.size(), 3u);
    // Each name once, its patterns shown by the dialog after it.
    EXPECT_EQ(texts[1], "画像ファイル");
    EXPECT_EQ(texts[2], "作業ファイル");
    EXPECT_EQ(patterns[2], "*.ochrelab;*.OCHRELAB");
    std::vector<std::string> offered;
    std::stringstream first(patterns[0]);
    // Each pattern in the first entry is split on ';' and turned into a file name, so "*.bmp" is
    // checked as "photo.bmp"; the intake must recognise every image pattern offered.
    for (std::string p; std::getline(first, p, ';');) {
        offered.push_back(p);
        if (p != "*.ochrelab" && p != "*.OCHRELAB")
            EXPECT_NE(imageKindOf(("photo" + p.substr(1)).c_str()), -1) << p << " is not read";
    }
    EXPECT_NE(std::find(offered.begin(), offered.end(), "*.ochrelab"), offered.end());
    for (const char* p : {"*.bmp", "*.BMP", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG", "*.tif", "*.TIF", "*.tiff", "*.TIFF",
             "*.png", "*.PNG"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), p), offered.end()) << p;
    // Filter names carry no patterns of their own, since the dialog shows them.
    for (const std::string& t : texts)
        EXPECT_EQ(t.find("*."), std::string::npos) << t;
}

// A TIFF opens as a JPEG does, with the status line telling what of the
// file was left out, and the image shown before kept as the old image.
TEST_F(FileOpen, TiffOpensWithItsPagesAndAlphaToldAndTheOldImageKept)
{
    open(bitmap("first.bmp", 30, 20, FIRST_COLOUR));
    TiffFixturePage small;
    small.samples = {1, 2, 3};
    TiffFixturePage large;
    large.width = 4;
    large.height = 3;
    large.samplesPerPixel = 4;
    large.extraSamples = {2};
    // Twelve pixels of 0x40, 0x50, 0x60 with alpha 0, so the check on WorkImage below shows that
    // the colour is kept even though the alpha is zero.
    for (int i = 0; i < 12; ++i)
        large.samples.insert(large.samples.end(), {0x40, 0x50, 0x60, 0});
    std::string path = dir + "/scan.tif";
    ASSERT_TRUE(writeTiff(path, {small, large}));
    backend.lines.clear();

    open(path);
    // The second page of two is the one read, and the status line comes before the title.
    EXPECT_EQ(backend.lines, (std::vector<std::string>{
                                 "status 2 ページ中 2 ページ目を読み込みました。透明度の情報は使用しません。",
                                 "title 面積集計 - Ochrelab : " + path,
                             }));
    EXPECT_EQ(gImageInfo.width, 4);
    EXPECT_EQ(gImageInfo.height, 3);
    EXPECT_EQ(colourQuadOf(WorkImage[2][3]), quadOf(SECOND_COLOUR));
    EXPECT_EQ(OldImageInfo.width, 30);
    EXPECT_EQ(OldImagePlane[19][29], quadOf(FIRST_COLOUR));
    EXPECT_TRUE(std::filesystem::exists(dir + "/work.bmp"));
}

// Copies the first count entries, top of the list first.
std::vector<std::string> recentList()
{
    std::vector<std::string> list;
    for (int i = 0; i < gRecentFiles.count; ++i)
        list.push_back(gRecentFiles.paths[i]);
    return list;
}

TEST_F(FileOpen, TheDialogStartsInTheFolderOfTheImageShown)
{
    fileOpen();
    // Before any open in this test, the dialog starts in the temporary directory, which is the
    // current one.
    EXPECT_EQ(backend.openStartedIn, dir) << "the sample's bare name is in the current directory";
    std::filesystem::create_directory(dir + "/site");
    open(bitmap("site/wall.bmp", 4, 4, FIRST_COLOUR));
    fileOpen();
    EXPECT_EQ(backend.openStartedIn, dir + "/site");
}

TEST_F(FileOpen, OpenedFilesGoToTheTopOfTheRecentListOnce)
{
    std::string a = bitmap("a.bmp", 4, 4, FIRST_COLOUR), b = bitmap("b.bmp", 4, 4, FIRST_COLOUR),
                c = bitmap("c.bmp", 4, 4, FIRST_COLOUR), d = bitmap("d.bmp", 4, 4, FIRST_COLOUR),
                e = bitmap("e.bmp", 4, 4, FIRST_COLOUR);
    // Reopening a moves it back to the top without a second entry, leaving a then b.
    for (const std::string& path : {a, b, a})
        open(path);
    EXPECT_EQ(recentList(), (std::vector<std::string>{a, b}));
    open(dir + "/none.bmp");
    EXPECT_EQ(recentList(), (std::vector<std::string>{a, b})) << "a refused file is not listed";
    // After c, d and e, the list holds four entries and b, the oldest, is dropped.
    for (const std::string& path : {c, d, e})
        open(path);
    EXPECT_EQ(recentList(), (std::vector<std::string>{e, d, c, a})) << "four entries";
}

TEST_F(FileOpen, ARecentEntryOpensAsFileOpenDoes)
{
    std::string first = bitmap("first.bmp", 30, 20, FIRST_COLOUR);
    std::string second = bitmap("second.bmp", 12, 10, SECOND_COLOUR);
    open(first);
    open(second);
    gRegionTable.currentRegion = 3;
    EditMode = ColourSearch;
    backend.lines.clear();
    PendingViewKey = UNTOUCHED_KEY;

    // ID_FILE_MRU_FILE1 + 1 is the second entry, which after the two opens is first.
    deliverCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(backend.lines, std::vector<std::string>{"title 面積集計 - Ochrelab : " + first});
    EXPECT_EQ(gImageInfo.width, 30);
    EXPECT_EQ(OldImageInfo.width, 12) << "the image shown before is the old image";
    EXPECT_EQ(gRegionTable.currentRegion, 1);
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(PendingViewKey, 0) << "the open's own paint took its request";
    // Opening through the list moves that entry to the top.
    EXPECT_EQ(recentList(), (std::vector<std::string>{first, second}));
}

TEST_F(FileOpen, ARecentEntryWhoseFileIsGoneIsDroppedWithABox)
{
    std::string gone = bitmap("gone.bmp", 30, 20, FIRST_COLOUR);
    std::string shown = bitmap("shown.bmp", 12, 10, SECOND_COLOUR);
    open(gone);
    open(shown);
    std::filesystem::remove(gone);
    backend.lines.clear();

    // The second entry is the removed file, so the box appears and the image shown stays as it
    // was.
    deliverCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(backend.lines,
              std::vector<std::string>{"box ok ファイル（" + gone + "）が見つからないため、一覧から削除しました。"});
    EXPECT_EQ(recentList(), std::vector<std::string>{shown});
    EXPECT_STREQ(gImageInfo.name, shown.c_str());
    backend.lines.clear();
    // With one entry left, the second and fourth commands find nothing and record nothing.
    deliverCommand(ID_FILE_MRU_FILE1 + 1);
    deliverCommand(ID_FILE_MRU_FILE1 + 3);
    EXPECT_TRUE(backend.lines.empty()) << "no entry there";
}

TEST_F(FileOpen, TheContinuousBrushCommandTurnsTheOptionOnAndOff)
{
    EXPECT_FALSE(brushInterpolation());
    deliverCommand(ID_BRUSH_INTERPOLATION);
    EXPECT_TRUE(brushInterpolation());
    deliverCommand(ID_BRUSH_INTERPOLATION);
    EXPECT_FALSE(brushInterpolation());
}

// The start of work once more, as the first paint of a program given a file.
struct NamedFileStart : FileOpen {
    // Clearing WorkStarted and requesting VIEW_FIRST_PAINT makes this paint behave as the
    // program's first one. The start file is reset afterwards so later starts do not see it.
    void start(const std::string& named)
    {
        setStartFile(named.c_str());
        WorkStarted = 0;
        PendingViewKey = VIEW_FIRST_PAINT;
        backend.lines.clear();
        deliverPaint();
        setStartFile("");
    }
};

TEST_F(NamedFileStart, ANamedFileIsShownInsteadOfTheSample)
{
    std::string named = bitmap("named.bmp", 30, 20, FIRST_COLOUR);
    start(named);
    EXPECT_EQ(backend.lines, std::vector<std::string>{"title 面積集計 - Ochrelab : " + named});
    EXPECT_STREQ(gImageInfo.name, named.c_str());
    EXPECT_EQ(gImageInfo.width, 30);
    // Placed at factor 1 around pixel (14, 9) of the 80 x 60 view.
    EXPECT_EQ(viewDC().getPixel(39 - 14, 29 - 9), 0x302010u);
    EXPECT_EQ(recentList(), std::vector<std::string>{named});
}

TEST_F(NamedFileStart, ARefusedNamedFileGivesItsMessageAndTheSampleIsShown)
{
    // The fallback finds Sample.jpg by its bare name in the current directory, so a copy is placed
    // there.
    std::filesystem::copy_file(OCHRE_SAMPLE_JPG, dir + "/Sample.jpg");
    std::string missing = dir + "/無い.bmp";
    start(missing);
    EXPECT_EQ(backend.lines, (std::vector<std::string>{"box ok サンプル画像（" + missing + "）の読み込みに失敗しました。",
                                                       "title 面積集計 - Ochrelab : Sample.jpg"}));
    EXPECT_STREQ(gImageInfo.name, "Sample.jpg");
    EXPECT_GT(gImageInfo.width, 0);
    // The sample shown as a fallback is not added to the recent list.
    EXPECT_TRUE(recentList().empty());
}

} // namespace
