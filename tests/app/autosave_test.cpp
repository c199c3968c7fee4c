// Autosave inside one program, with a recording backend whose clock the test
// moves: each autosave holds the labels the store holds, however few tiles
// it copied again, and none is written while a box is open.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/autosave.h"
#include "app/commands.h"
#include "app/document.h"
#include "app/ochrelab_view.h"
#include "image/image_store.h"
#include "imageops/image_fixture.h"
#include "session/autosave_files.h"
#include "session/autosave_writer.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class ClockedBackend : public RecordingBackend {
public:
    int64_t clock = 0;
    // Runs while a box is open, before it is answered.
    std::function<void()> duringBox;

    int64_t clockMs() override { return clock; }
    int askBox(const std::string& text, int type) override
    {
        if (duringBox)
            duringBox();
        return RecordingBackend::askBox(text, type);
    }
};

// A 300 x 200 image in a 400 x 300 view at zoom 1: image point (x, y) is
// client point (x + 50, y + 50).
struct AutosaveInProcess : ::testing::Test {
    std::string dir = makeTempDir();
    fs::path startDir = fs::current_path();
    ClockedBackend backend;
    COchrelabView view;

    void SetUp() override
    {
        fs::current_path(dir);
        backend.program = dir + "/ochrelab";
        endAutosave();
        installPlatform(&backend, &view);
        deliverResize(400, 300);
        gDocument.modified = false;
    }
    void TearDown() override
    {
        endAutosave();
        installPlatform(nullptr, nullptr);
        fs::current_path(startDir);
        fs::remove_all(dir);
    }

    void open(const std::function<uint32_t(int, int)>& pixel)
    {
        writeFile(dir + "/pic.bmp", bmp24(300, 200, pixel));
        backend.nextOpenPath = dir + "/pic.bmp";
        deliverCommand(ID_FILE_OPEN);
        backend.nextOpenPath.clear();
        ASSERT_EQ(gImageInfo.width, 300);
    }

    void key(unsigned k) { deliverKeyDown(k, 0); }
    void at(int x, int y) { deliverMouseMove(x + 50, y + 50); }

    // Moves the clock on far enough for the next autosave and waits for it.
    void autosave()
    {
        backend.clock += AUTOSAVE_INTERVAL_MS;
        deliverTimers();
        finishAutosave();
    }

    SessionContents written()
    {
        SessionContents c;
        std::string reason;
        EXPECT_EQ(readSessionFile(programAutosavePath(), c, reason), 0) << reason;
        return c;
    }

    // Whether the autosave's labels are the store's, pixel for pixel.
    ::testing::AssertionResult holdsTheStoresLabels()
    {
        SessionContents c = written();
        if (c.work.tiles.size() != 1 || c.work.width != gImageInfo.width || c.work.height != gImageInfo.height)
            return ::testing::AssertionFailure() << "no whole label tile of the image's size";
        const LabelPlane& labels = c.work.tiles[0].labels;
        for (int y = 0; y < c.work.height; ++y)
            for (int x = 0; x < c.work.width; ++x)
                if (labels[static_cast<size_t>(y) * c.work.width + x] != WorkImage[y][x].label)
                    return ::testing::AssertionFailure() << "label at (" << x << ", " << y << ")";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(AutosaveInProcess, EachAutosaveHoldsTheStoresLabels)
{
    open(busy);
    // Region 1 painted in the first tiles.
    at(30, 30);
    key('Q');
    at(31, 30);
    key('W');
    at(40, 40);
    at(70, 50);
    autosave();
    ASSERT_FALSE(programAutosavePath().empty());
    EXPECT_TRUE(holdsTheStoresLabels());

    // Strokes alone since: reaching tiles the last copy did not change, over
    // a tile edge, to the image's far corner.
    at(130, 60);
    at(200, 130);
    at(290, 190);
    autosave();
    EXPECT_TRUE(holdsTheStoresLabels());

    // Paint taken away by the brush.
    key('E');
    at(140, 70);
    at(60, 45);
    autosave();
    EXPECT_TRUE(holdsTheStoresLabels());

    // Region 1 finished, region 2 painted.
    key('W');
    key('Q');
    backend.answers = {IDYES};
    key('Q');
    at(250, 20);
    key('W');
    at(260, 30);
    autosave();
    EXPECT_TRUE(holdsTheStoresLabels());

    // Every label erased by 'D' in Idle, then one more stroke.
    key('Q');
    backend.answers = {IDYES};
    key('Q');
    key('Q');
    backend.answers = {IDYES};
    key('D');
    autosave();
    EXPECT_TRUE(holdsTheStoresLabels());
    key('Q');
    at(100, 100);
    key('W');
    at(120, 110);
    autosave();
    EXPECT_TRUE(holdsTheStoresLabels());
}

// The labels of another image opened after the work was saved or discarded
// are copied whole, though the brush changes only a few of them before the
// next autosave.
TEST_F(AutosaveInProcess, AnotherWorkIsCopiedWhole)
{
    const char* const endings[] = {"saved", "discarded"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        gDocument.modified = false;
        open(busy);
        at(30, 30);
        key('Q');
        at(31, 30);
        key('W');
        at(200, 150);
        autosave();
        ASSERT_FALSE(programAutosavePath().empty());
        if (std::string(ending) == "saved") {
            backend.chosenPaths = {dir + "/work.ochrelab"};
            deliverCommand(ID_FILE_SAVE_AS);
        } else {
            backend.answers = {IDNO};
        }
        open(oldPixel);
        EXPECT_EQ(programAutosavePath(), "") << "the autosave went with the work";
        at(30, 30);
        key('Q');
        at(31, 30);
        key('W');
        autosave();
        EXPECT_TRUE(holdsTheStoresLabels());
    }
}

// The crop shown behind its question is never saved: the autosave falls due
// while the question is open and is written only once it is answered, with
// the cropped picture.
TEST_F(AutosaveInProcess, NoAutosaveWhileABoxIsOpen)
{
    open(framed(300, 200, 5, 0xFFFFFF));
    noteWorkChanged();
    bool writtenUnderTheBox = true;
    backend.duringBox = [&] {
        backend.clock = AUTOSAVE_INTERVAL_MS;
        deliverTimers();
        finishAutosave();
        writtenUnderTheBox = !programAutosavePath().empty() || !listAutosaves(autosaveFolder()).empty();
    };
    backend.answers = {IDYES};
    key('M');
    backend.duringBox = nullptr;
    EXPECT_FALSE(writtenUnderTheBox);
    ASSERT_EQ(gImageInfo.width, 290);

    deliverTimers();
    finishAutosave();
    SessionContents c = written();
    EXPECT_EQ(c.image.width, 290);
    EXPECT_EQ(c.image.height, 190);
    EXPECT_EQ(c.plane.size(), 290u * 190u);
}

} // namespace
