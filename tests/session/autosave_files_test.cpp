/*
 * Tests how autosave files are placed, named, locked, listed and written. The folder comes from
 * XDG_STATE_HOME or HOME, and a file's name comes from a process id and a start time in
 * milliseconds. Writes go to a part file first and are locked before they take the final name. The
 * lock is probed with a fresh descriptor, so a lock held by this same process still counts as
 * held. The writer fixture shares the background writer's global state: its TearDown drops the
 * program's autosave and stops the writer before the base TearDown deletes the folder.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/autosave_files.h"
#include "session/autosave_writer.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, or unsets it.
class Variable {
public:
    // The old value is copied into old_ before set() runs, because setenv may reuse the storage
    // that getenv returned.
    Variable(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    // If the variable was unset at construction, old_ is nullopt and the destructor unsets it
    // again.
    ~Variable() { set(old_); }

private:
    void set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Kept as a bare pointer, so the name must outlive the object; here it is always a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AutosaveFolder, FollowsTheStateHomeOrFallsBackToTheHomeFolder)
{
    struct Case {
        std::optional<std::string> stateHome;
        std::optional<std::string> home;
        std::string folder;
    };
    // An empty or relative XDG_STATE_HOME is ignored, so "relative/state" with HOME "/h/me" gives
    // "/h/me/.local/state/ochrelab/autosave". With HOME unset or relative ("h/me"), the folder is
    // empty.
    const Case cases[] = {
        {"/s/state", "/h/me", "/s/state/ochrelab/autosave"},
        {"", "/h/me", "/h/me/.local/state/ochrelab/autosave"},
        {std::nullopt, "/h/me", "/h/me/.local/state/ochrelab/autosave"},
        {"relative/state", "/h/me", "/h/me/.local/state/ochrelab/autosave"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "h/me", ""},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so each case restores both variables at the end of its own
        // iteration, HOME first.
        Variable state("XDG_STATE_HOME", c.stateHome);
        Variable home("HOME", c.home);
        EXPECT_EQ(autosaveFolder(), c.folder) << c.stateHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(AutosaveFolder, NamesAFileByProcessIdAndStartTime)
{
    // 2024-06-12 15:30:12.045 UTC: 19886 days after 1970-01-01, plus 55812 s.
    EXPECT_EQ(autosaveFileName(4321, 1718206212045), "ochrelab-4321-20240612-153012-045.ochrelab");
    // The pid is not padded, and the last three digits of the millisecond count become the final
    // field (1718206212045 ms gives "045").
    EXPECT_EQ(autosaveFileName(7, 0), "ochrelab-7-19700101-000000-000.ochrelab");
}

// Each test gets a fresh temporary directory; folder is not created here.
struct AutosaveFiles : ::testing::Test {
    std::string dir = makeTempDir();
    std::string folder = dir + "/state/ochrelab/autosave";
    std::string path = folder + "/ochrelab-1-20240612-153012-045.ochrelab";

    void TearDown() override { fs::remove_all(dir); }

    // Whether another program could take the file's lock now.
    int lockState(const std::string& file)
    {
        // A successful probe releases its lock at once. A failure returns the negative code, so 0
        // means "free" and no valid descriptor is ever returned.
        int fd = lockAutosaveFile(file);
        if (fd >= 0) {
            releaseAutosaveFile(fd);
            return 0;
        }
        return fd;
    }

    std::string text(const std::string& file)
    {
        std::vector<uint8_t> b = readFile(file);
        return std::string(b.begin(), b.end());
    }
};

TEST_F(AutosaveFiles, AWrittenFileIsLockedByItsWriterUntilReleased)
{
    // The returned descriptor keeps the lock. writeLockedFile also creates the missing state
    // folders.
    int first = writeLockedFile(path, "first");
    ASSERT_GE(first, 0);
    EXPECT_EQ(text(path), "first");
    EXPECT_EQ(lockState(path), AUTOSAVE_LOCKED);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the state folders are the user's own";

    // The new version is locked before it takes the name: letting go of the
    // old one leaves the name locked.
    int second = writeLockedFile(path, "second");
    ASSERT_GE(second, 0);
    // The name stays locked because second's descriptor, not first's, now holds the file under
    // that name.
    releaseAutosaveFile(first);
    EXPECT_EQ(text(path), "second");
    EXPECT_EQ(lockState(path), AUTOSAVE_LOCKED);
    EXPECT_FALSE(fs::exists(path + AUTOSAVE_PART_SUFFIX));

    releaseAutosaveFile(second);
    EXPECT_EQ(lockState(path), 0);
    // A missing file is not created by the probe; it reports AUTOSAVE_CANNOT_OPEN.
    EXPECT_EQ(lockState(folder + "/missing.ochrelab"), AUTOSAVE_CANNOT_OPEN);
}

TEST_F(AutosaveFiles, AFileHeldByAnyOtherDescriptorIsNotTaken)
{
    fs::create_directories(folder);
    writeFile(path, {'a'});
    int held = open(path.c_str(), O_RDONLY);
    // The lock is taken with plain flock on an ordinary descriptor, not through lockAutosaveFile.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(lockAutosaveFile(path), AUTOSAVE_LOCKED);
    close(held);
    int fd = lockAutosaveFile(path);
    ASSERT_GE(fd, 0);
    deleteAutosaveFile(path, fd);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AutosaveFiles, AFileThatCannotBeWrittenLeavesTheOldOne)
{
    ASSERT_GE(writeLockedFile(path, "kept"), 0);
    // A folder where the part file would go.
    fs::create_directory(path + AUTOSAVE_PART_SUFFIX);
    EXPECT_EQ(writeLockedFile(path, "lost"), AUTOSAVE_CANNOT_OPEN);
    EXPECT_EQ(text(path), "kept");
    // A folder that cannot be made under a file.
    writeFile(dir + "/plain", {'p'});
    // The parent "plain" is a regular file, so the folders under it cannot be created.
    EXPECT_EQ(writeLockedFile(dir + "/plain/sub/a.ochrelab", "x"), AUTOSAVE_CANNOT_OPEN);
}

TEST_F(AutosaveFiles, ListsTheMostRecentlyWrittenFirstAndSweepsAbandonedParts)
{
    fs::create_directories(folder);
    const char* names[] = {"b.ochrelab", "a.ochrelab", "c.ochrelab", "notes.txt", "d.ochrelab.part",
                           "e.ochrelab.part"};
    for (const char* n : names)
        writeFile(folder + "/" + n, {'x'});
    // A directory with the .ochrelab extension must not be listed.
    fs::create_directory(folder + "/folder.ochrelab");
    auto now = fs::file_time_type::clock::now();
    // With b 1 h, c 2 h and a 3 h old, the expected order is b, c, a.
    fs::last_write_time(folder + "/a.ochrelab", now - std::chrono::hours(3));
    fs::last_write_time(folder + "/b.ochrelab", now - std::chrono::hours(1));
    fs::last_write_time(folder + "/c.ochrelab", now - std::chrono::hours(2));
    // A part being written by a running program.
    int writing = lockAutosaveFile(folder + "/e.ochrelab.part");
    ASSERT_GE(writing, 0);

    EXPECT_EQ(listAutosaves(folder), (std::vector<std::string>{folder + "/b.ochrelab", folder + "/c.ochrelab",
                                                               folder + "/a.ochrelab"}));
    EXPECT_FALSE(fs::exists(folder + "/d.ochrelab.part"));
    EXPECT_TRUE(fs::exists(folder + "/e.ochrelab.part"));
    releaseAutosaveFile(writing);
    // A folder that does not exist yields an empty list.
    EXPECT_TRUE(listAutosaves(dir + "/none").empty());
}

// The worker writes what it is handed and holds the file as the program's
// autosave; the contents come back untouched for the next copy.
struct AutosaveWriter : AutosaveFiles {
    void TearDown() override
    {
        // The writer keeps the program's autosave path across tests, so it is cleared before the
        // next test starts.
        removeProgramAutosave();
        stopAutosaveWriter();
        AutosaveFiles::TearDown();
    }

    // Builds a 4 x 3 work with one tile over the whole area and all 12 labels set to label, so
    // labels[0] and labels[11] both read back label.
    static SessionContents work(int16_t label)
    {
        SessionContents c;
        c.programVersion = "test";
        c.image = {"p.bmp", "/x/p.bmp", 90, "ab", 4, 3};
        c.work.parts = WORK_ALL;
        c.work.width = 4;
        c.work.height = 3;
        c.work.cycle = {2, 0, 0, 0, 0, 0, 0};
        c.work.polygonStarts = {0};
        LabelTile whole;
        whole.area = {0, 0, 4, 3};
        whole.labels.assign(12, label);
        c.work.tiles.push_back(whole);
        c.sessionFile = "/x/w.ochrelab";
        return c;
    }
};

TEST_F(AutosaveWriter, WritesTheCopyAndHoldsItAsTheProgramsAutosave)
{
    SessionContents spare;
    // Before any write, the outcome is 0 and spare is left untouched.
    EXPECT_EQ(takeAutosaveOutcome(spare), 0);
    EXPECT_TRUE(spare.work.tiles.empty()) << "nothing was written yet";

    ASSERT_EQ(startAutosaveWrite(path, work(1)), 0);
    // The write runs in the background, so the file is only checked after waiting.
    waitForAutosaveWrite();
    EXPECT_EQ(programAutosavePath(), path);
    EXPECT_EQ(lockState(path), AUTOSAVE_LOCKED);
    SessionContents read;
    std::string reason;
    ASSERT_EQ(readSessionFile(path, read, reason), 0) << reason;
    EXPECT_EQ(read.work.tiles[0].labels[11], 1);
    EXPECT_EQ(read.sessionFile, "/x/w.ochrelab");

    // After a successful write, the contents handed to startAutosaveWrite come back here once, for
    // reuse by the next copy.
    EXPECT_EQ(takeAutosaveOutcome(spare), 0);
    ASSERT_EQ(spare.work.tiles.size(), 1u);
    EXPECT_EQ(spare.work.tiles[0].labels[0], 1);
    SessionContents again;
    takeAutosaveOutcome(again);
    EXPECT_TRUE(again.work.tiles.empty()) << "the buffers come back once";

    ASSERT_EQ(startAutosaveWrite(path, work(2)), 0);
    waitForAutosaveWrite();
    ASSERT_EQ(readSessionFile(path, read, reason), 0) << reason;
    EXPECT_EQ(read.work.tiles[0].labels[0], 2);
    EXPECT_EQ(lockState(path), AUTOSAVE_LOCKED);

    removeProgramAutosave();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(programAutosavePath(), "");
}

TEST_F(AutosaveWriter, AFailedWriteIsReportedOnce)
{
    writeFile(dir + "/plain", {'p'});
    // Starting the write still returns 0; the failure surfaces only through takeAutosaveOutcome,
    // and only on the first call.
    ASSERT_EQ(startAutosaveWrite(dir + "/plain/a.ochrelab", work(1)), 0);
    SessionContents spare;
    EXPECT_EQ(takeAutosaveOutcome(spare), AUTOSAVE_CANNOT_OPEN);
    EXPECT_EQ(takeAutosaveOutcome(spare), 0);
    EXPECT_EQ(programAutosavePath(), "");
}

TEST_F(AutosaveWriter, AnAdoptedFileIsReplacedAndRemovedAsTheProgramsOwn)
{
    // Left by a program that ended.
    std::string left = folder + "/left.ochrelab";
    // The file is written and released at once, leaving it unlocked on disk.
    releaseAutosaveFile(writeLockedFile(left, "left"));
    int fd = lockAutosaveFile(left);
    ASSERT_GE(fd, 0);
    // From here on, the path and descriptor belong to the writer as the program's own autosave.
    adoptAutosave(left, fd);
    EXPECT_EQ(programAutosavePath(), left);
    EXPECT_EQ(lockState(left), AUTOSAVE_LOCKED);

    ASSERT_EQ(startAutosaveWrite(left, work(3)), 0);
    waitForAutosaveWrite();
    EXPECT_EQ(lockState(left), AUTOSAVE_LOCKED);
    SessionContents read;
    std::string reason;
    ASSERT_EQ(readSessionFile(left, read, reason), 0) << reason;
    EXPECT_EQ(read.work.tiles[0].labels[0], 3);
    removeProgramAutosave();
    EXPECT_FALSE(fs::exists(left));
}

} // namespace
