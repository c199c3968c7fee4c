/*
 * Tests the session file at two levels: decodeSession and encodeSession on ZIP archives built in
 * memory, and a whole work saved and reopened inside one program. The helpers build one valid
 * archive: baseManifest gives the manifest, baseEntries adds the region list and the
 * zstd-compressed label and polygon entries, zipOf packs them, and decodeBytes hands the bytes to
 * decodeSession. The damage test spoils one part of a fresh copy per case and expects a given code
 * and a reason. The fixture opens a 181 x 181 picture for each test and compares the three result
 * files written before a save and after it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>
#include <zip.h>
#include <zstd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/mode_machine.h"
#include "app/ochrelab_view.h"
#include "app/session_commands.h"
#include "app/subsystem_keys.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "session/session_file.h"
#include "support/null_platform.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Entries = std::map<std::string, std::string>;

// Compresses raw into one zstd frame at level 3; the buffer is first sized by ZSTD_compressBound,
// then cut to the length written.
std::string frame(const std::string& raw)
{
    std::string out(ZSTD_compressBound(raw.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
    return out;
}

// Packs each value as four bytes, lowest first; 32 gives 0x20 0 0 0, and -1 gives four 0xFF bytes
// because the cast to uint32_t keeps the two's-complement bits.
std::string le32(std::initializer_list<int32_t> values)
{
    std::string out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return out;
}

// An empty buffer source is opened as an archive, each entry is added from its string's bytes
// without copying, so they must live until zip_close, which writes the archive into the source;
// the source is then measured and read back whole. Entries go in map order, sorted by name.
std::string zipOf(const Entries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Without this extra reference zip_close would free the source and the written archive could
    // not be read back.
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), 0);
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(src, &st);
    zip_source_open(src);
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_source_read(src, bytes.data(), st.size);
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return bytes;
}

// A valid session of a 4 x 3 work: two regions, one triangle.
json baseManifest()
{
    // The counts here must agree with baseEntries: labels 4 x 3, one polygon of 3 vertices, and
    // entries named as in that map.
    return {{"format", "ochrelab-session"},
            {"version", {{"major", 1}, {"minor", 0}}},
            {"program", "Ochrelab, Version 3.91"},
            {"image", {{"relative", "p.bmp"}, {"absolute", "/x/p.bmp"}, {"size", 90}, {"sha256", "ab"}, {"width", 4},
                       {"height", 3}}},
            {"regionCycle", {{"currentRegion", 3}, {"repairReturn", 0}, {"colourLocked", 0}, {"currentLevel", 0},
                             {"savedLevel", 0}, {"previewLevel", 0}, {"numbersExhausted", 0}}},
            {"polygonScale", 16},
            {"view", {{"zoom", 1}, {"centreX", 1}, {"centreY", 1}, {"colourMode", 2}, {"preview", 0},
                      {"brushSizeStep", 7}}},
            {"labels", {{"entry", "labels.zst"}, {"width", 4}, {"height", 3}}},
            {"polygons", {{"entry", "polygons.zst"}, {"count", 1}, {"vertices", 3}}}};
}

// Labels take two bytes per pixel, 4 x 3 x 2 = 24; bytes 0 and 2 make the first two labels 1 and
// 2. The polygon entry holds the starts {0, 3} and then the vertices (0, 0), (32, 0), (32, 32),
// which at polygonScale 16 are (0, 0), (2, 0), (2, 2) pixels.
Entries baseEntries(const json& manifest)
{
    std::string labels(24, '\0');
    labels[0] = 1;
    labels[2] = 2;
    return {{"manifest.json", manifest.dump()},
            {"regions.json", R"([{"number":1,"blue":1,"green":2,"red":3,"zero":0,"level":4},)"
                             R"({"number":2,"blue":9,"green":9,"red":9,"zero":0,"level":10}])"},
            {"polygons.zst", frame(le32({0, 3, 0, 0, 32, 0, 32, 32}))},
            {"labels.zst", frame(labels)}};
}

// Returns decodeSession's code, 0 when the bytes were read; otherwise reason says why.
int decodeBytes(const std::string& bytes, SessionContents& c, std::string& reason)
{
    return decodeSession(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), c, reason);
}

TEST(SessionFile, ReadsWhatItWasGivenAndWritesItBackTheSame)
{
    SessionContents c;
    std::string reason;
    ASSERT_EQ(decodeBytes(zipOf(baseEntries(baseManifest())), c, reason), 0) << reason;
    EXPECT_EQ(c.image.width, 4);
    EXPECT_EQ(c.work.cycle.currentRegion, 3);
    ASSERT_EQ(c.work.entries.size(), 2u);
    // Entries keep the order of regions.json, so index 1 is region 2 with level 10.
    EXPECT_EQ(c.work.entries[1].entry.level, 10);
    ASSERT_EQ(c.work.tiles.size(), 1u);
    EXPECT_EQ(c.work.tiles[0].labels[0], 1);
    EXPECT_EQ(c.work.tiles[0].labels[1], 2);
    EXPECT_EQ(c.work.polygonStarts, (std::vector<int>{0, 3}));
    // The triangle (0, 0), (2, 0), (2, 2) pixels: area 2, perimeter 4 + 2 sqrt 2.
    EXPECT_DOUBLE_EQ(c.work.areas[0], 2.0);
    EXPECT_DOUBLE_EQ(c.work.perimeters[0], 4.0 + 2.0 * std::sqrt(2.0));
    EXPECT_EQ(c.view.paintColourMode, 2);
    // The manifest names no plane entry, so no plane is read.
    EXPECT_TRUE(c.plane.empty());
    EXPECT_EQ(c.sessionFile, "") << "a file without the field names no session file";

    // Twelve words, one per pixel of the 4 x 3 work, so the plane is written with the session and
    // must come back equal.
    c.plane.assign(12, 0x40302010u);
    c.sessionFile = "/x/w.ochrelab";
    std::string bytes;
    ASSERT_EQ(encodeSession(c, bytes), 0);
    SessionContents again;
    ASSERT_EQ(decodeBytes(bytes, again, reason), 0) << reason;
    EXPECT_EQ(again.work.tiles[0].labels, c.work.tiles[0].labels);
    EXPECT_EQ(again.work.vertices.size(), 3u);
    EXPECT_EQ(again.plane, c.plane);
    EXPECT_EQ(again.image.sha256, "ab");
    EXPECT_EQ(again.sessionFile, "/x/w.ochrelab");
}

// what names the case in failure output, code is the expected result of decoding, and spoil
// changes the manifest or the entries before they are packed.
struct BadCase {
    const char* what;
    int code;
    std::function<void(json&, Entries&)> spoil;
};

TEST(SessionFile, RefusesDamagedAndOutOfRangeFilesWithAReason)
{
    // Builds a spoiler that sets m[a][b] = v, capturing the arguments by value so each case keeps
    // its own.
    auto manifest = [](const char* a, const char* b, json v) {
        return [=](json& m, Entries&) { m[a][b] = v; };
    };
    const BadCase cases[] = {
        {"not a ZIP", SESSION_NOT_A_SESSION, [](json&, Entries& e) { e.clear(); }},
        {"another format", SESSION_NOT_A_SESSION, [](json& m, Entries&) { m["format"] = "other"; }},
        {"a newer major version", SESSION_NEWER_VERSION, manifest("version", "major", 2)},
        {"JSON of the wrong shape", SESSION_DAMAGED, [](json& m, Entries&) { m["view"] = 7; }},
        {"regions not a list", SESSION_DAMAGED, [](json&, Entries& e) { e["regions.json"] = "{}"; }},
        {"broken JSON", SESSION_DAMAGED, [](json&, Entries& e) { e["regions.json"] = "[{"; }},
        {"region 32768", SESSION_OUT_OF_RANGE,
         [](json&, Entries& e) { e["regions.json"] = R"([{"number":32768,"blue":1,"green":2,"red":3,"zero":0,"level":1}])"; }},
        {"level 11", SESSION_OUT_OF_RANGE,
         [](json&, Entries& e) { e["regions.json"] = R"([{"number":1,"blue":1,"green":2,"red":3,"zero":0,"level":11}])"; }},
        {"current level 12", SESSION_OUT_OF_RANGE, manifest("regionCycle", "currentLevel", 12)},
        {"1001 polygons", SESSION_OUT_OF_RANGE, manifest("polygons", "count", 1001)},
        {"vertex beyond 2^24", SESSION_OUT_OF_RANGE,
         [](json&, Entries& e) { e["polygons.zst"] = frame(le32({0, 3, 0, 0, 32, 0, 32, (1 << 24) + 1})); }},
        {"bad zstd frame", SESSION_DAMAGED, [](json&, Entries& e) { e["labels.zst"] = "not zstd"; }},
        {"labels of the wrong size", SESSION_DAMAGED,
         [](json&, Entries& e) { e["labels.zst"] = frame(std::string(22, '\0')); }},
        {"labels larger than declared", SESSION_DAMAGED,
         [](json&, Entries& e) { e["labels.zst"] = frame(std::string(1 << 20, '\0')); }},
        {"a plane of the wrong size", SESSION_DAMAGED,
         [](json& m, Entries& e) {
             // The manifest names a plane entry holding 47 bytes, one short of 4 x 3 x 4 = 48.
             m["plane"] = {{"entry", "plane.zst"}};
             e["plane.zst"] = frame(std::string(47, '\0'));
         }},
        {"a missing entry", SESSION_DAMAGED, [](json&, Entries& e) { e.erase("polygons.zst"); }},
        {"polygon starts past its vertices", SESSION_DAMAGED,
         [](json&, Entries& e) { e["polygons.zst"] = frame(le32({0, 4, 0, 0, 32, 0, 32, 32})); }},
        {"a picture wider than the stores", SESSION_OUT_OF_RANGE, manifest("image", "width", 8193)},
        {"a session file that is no name", SESSION_DAMAGED, [](json& m, Entries&) { m["sessionFile"] = 3; }},
    };
    for (const BadCase& c : cases) {
        // Each case starts from a fresh valid manifest and entry set, so only its own damage is
        // tested.
        json m = baseManifest();
        Entries e = baseEntries(m);
        c.spoil(m, e);
        // baseEntries dumped the manifest before spoiling, so it is dumped again; a case that
        // cleared every entry stays without one.
        if (e.count("manifest.json"))
            e["manifest.json"] = m.dump();
        // With no entries the bytes are a ZIP signature followed by junk rather than an archive.
        std::string bytes = e.empty() ? std::string("PK\3\4 truncated") : zipOf(e);
        SessionContents out;
        std::string reason;
        EXPECT_EQ(decodeBytes(bytes, out, reason), c.code) << c.what;
        // Every refusal, whatever its code, must come with a reason.
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    json m = baseManifest();
    // Only the major version is refused when newer; minor 7 against the 0 written still reads.
    m["version"]["minor"] = 7;
    SessionContents out;
    std::string reason;
    EXPECT_EQ(decodeBytes(zipOf(baseEntries(m)), out, reason), 0) << "a newer minor version is read";
}

// In one program: a work that used up every region number is saved, the
// work is scribbled over, and the reopened work writes the same files.
struct SessionInProcess : ::testing::Test {
    std::string dir = makeTempDir();
    RecordingBackend backend;
    COchrelabView view;

    void SetUp() override
    {
        installPlatform(&backend, &view);
        viewDC().resize(64, 48);
        // WorkStarted persists across tests, so the first paint, and the chdir into the first
        // test's directory, happen once per process.
        if (!WorkStarted) {
            // The first paint starts the work; no Sample.jpg where it looks.
            ASSERT_EQ(chdir(dir.c_str()), 0);
            deliverPaint();
        }
        writeFile(dir + "/pic.bmp", bmp24(181, 181, [](int x, int y) { return uint32_t(x * 7 + y) << 8 | 0x33; }));
        std::string path = dir + "/pic.bmp";
        // fileOpen takes this path instead of asking; clearing it keeps later opens from reusing
        // it.
        backend.nextOpenPath = path;
        // Cleared so fileOpen meets no unsaved work before opening the picture.
        gDocument.modified = false;
        fileOpen();
        backend.nextOpenPath.clear();
    }
    void TearDown() override
    {
        // Uninstalled so nothing after this test reaches a backend and view that are about to be
        // destroyed.
        installPlatform(nullptr, nullptr);
        fs::remove_all(dir);
    }

    std::vector<std::vector<uint8_t>> results()
    {
        // IDYES answers the question writeResultsCommand asks before writing the files read below.
        backend.answers = {IDYES};
        writeResultsCommand();
        std::vector<std::vector<uint8_t>> files;
        for (const char* suffix : {"_OutlineSum.txt", "_PaintSum.txt", "_A.bmp"})
            files.push_back(readFile(dir + "/pic" + suffix));
        return files;
    }
};

TEST_F(SessionInProcess, AWorkThatReachedRegion32767ComesBackWhole)
{
    ASSERT_EQ(gImageInfo.width, 181);
    RegionTable& t = gRegionTable;
    // Every region number gets colour bytes from k and a level k % 11 in 0 to 10; k = 300 gives
    // 44, 1, 132 and level 3.
    for (int k = 1; k <= MAX_REGION_NUMBER; ++k)
        t.entries[k] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k * 3), 0, uint8_t(k % 11)};
    for (int y = 0; y < 181; ++y)
        for (int x = 0; x < 181; ++x)
            WorkImage[y][x].label = static_cast<int16_t>(1 + (y * 181 + x) % MAX_REGION_NUMBER);
    // The table state of a work whose region numbers ran out; both values must come back from the
    // session.
    t.currentRegion = MAX_REGION_NUMBER;
    t.numbersExhausted = 1;
    noteWorkChanged();
    std::vector<std::vector<uint8_t>> before = results();

    // chosenPaths answers the Save As dialog.
    backend.chosenPaths = {dir + "/work.ochrelab"};
    ASSERT_TRUE(saveWorkAs());
    EXPECT_FALSE(gDocument.modified);
    // Labels, work state and region table are wiped, so only openSession can bring them back.
    for (int y = 0; y < 181; ++y)
        for (int x = 0; x < 181; ++x)
            WorkImage[y][x].label = 0;
    resetWorkStateForOpenedImage();
    std::memset(t.entries, 0, sizeof t.entries);

    ASSERT_TRUE(openSession(dir + "/work.ochrelab"));
    EXPECT_EQ(t.currentRegion, MAX_REGION_NUMBER);
    EXPECT_EQ(t.numbersExhausted, 1);
    std::vector<std::vector<uint8_t>> after = results();
    // Each result file must match byte for byte.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(before[static_cast<size_t>(i)] == after[static_cast<size_t>(i)]) << i;
}

// A save that cannot be written says so, keeps an earlier session file
// whole and leaves the work modified.
TEST_F(SessionInProcess, AFailedSaveKeepsTheEarlierFileAndTheModifiedWork)
{
    // The directory does not exist, so the write fails.
    backend.chosenPaths = {dir + "/missing/work.ochrelab"};
    noteWorkChanged();
    EXPECT_FALSE(saveWorkAs());
    EXPECT_EQ(backend.lines.back(), "box ok 作業ファイル（" + dir + "/missing/work.ochrelab）を保存できませんでした。");
    EXPECT_TRUE(gDocument.modified);

    backend.chosenPaths = {dir + "/work.ochrelab"};
    // A good save first, so there is an earlier file to keep.
    ASSERT_TRUE(saveWorkAs());
    std::vector<uint8_t> earlier = readFile(dir + "/work.ochrelab");
    // Runs in a child process under EXPECT_EXIT, so the file-size limit and the ignored signal do
    // not bind the test process.
    auto limitedSave = [&] {
        // Ignored so that going past the limit makes the write fail instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        for (int y = 0; y < 181; ++y)
            for (int x = 0; x < 181; ++x)
                WorkImage[y][x].label = static_cast<int16_t>(x * 181 + y);
        noteWorkChanged();
        // Caps any file this process writes at 400 bytes.
        rlimit limit{400, 400};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The save must fail, leave the work modified and leave the earlier file byte for byte as
        // it was.
        bool ok = !saveWork() && gDocument.modified && readFile(dir + "/work.ochrelab") == earlier;
        // Only pic.bmp and work.ochrelab may remain: no partial file is left beside them.
        ok = ok && std::distance(fs::directory_iterator(dir), {}) == 2;
        // The exit code carries the verdict to EXPECT_EXIT.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(limitedSave(), ::testing::ExitedWithCode(0), "");
}

} // namespace
