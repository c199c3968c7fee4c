/*
 * Checks AtomicFile and writeFileAtomically, which write into a temporary file that only a commit
 * turns into the target. An object destroyed or discarded before commit leaves the folder as it
 * was. filesIn counts folder entries to show that no temporary file stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "results/atomic_file.h"
#include "support/test_support.h"

namespace {

size_t filesIn(const std::string& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// Every way out of a write that does not commit removes the temporary file;
// a commit replaces the target whole.
TEST(AtomicFile, OnlyACommitLeavesAFile)
{
    std::string dir = makeTempDir();
    std::string target = dir + "/out.txt";
    {
        AtomicFile f;
        ASSERT_EQ(f.open(target), 0);
        std::fputs("partial", f.stream());
    }
    EXPECT_EQ(filesIn(dir), 0u) << "abandoned without a commit";

    writeFile(target, {'o', 'l', 'd'});
    {
        AtomicFile f;
        ASSERT_EQ(f.open(target), 0);
        std::fputs("half", f.stream());
        f.discard();
        // After discard there is no temporary file, so commit fails and the target keeps its old
        // three bytes.
        EXPECT_EQ(f.commit(), ATOMIC_FILE_WRITE_FAILED) << "nothing left to commit";
    }
    EXPECT_EQ(readFile(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // One entry means only out.txt exists.
    EXPECT_EQ(filesIn(dir), 1u);

    EXPECT_EQ(writeFileAtomically(target, "new"), 0);
    EXPECT_EQ(readFile(target), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(filesIn(dir), 1u);

    // The folder does not exist, so nothing is created and no entry is added.
    EXPECT_EQ(writeFileAtomically(dir + "/missing/out.txt", "x"), ATOMIC_FILE_CANNOT_CREATE);
    EXPECT_EQ(filesIn(dir), 1u);
}

} // namespace
