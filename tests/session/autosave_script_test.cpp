#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "session/autosave_files.h"
#include "session/script_works.h"
#include "support/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string RECOVERY_BOX = "box yesnocancel 前回の作業が保存されずに終了しました。復元しますか？ -> ";
const std::string UNSAVED_BOX = "box yesnocancel 作業内容が保存されていません。保存しますか？ -> ";
constexpr int KILLED = 137;
// A bound on waiting for another program, not a measure of its speed.
constexpr auto PATIENCE = std::chrono::seconds(60);

// Works that end in Idle: one finished region on pic.bmp, and a second one.
const std::string FIRST = "open pic.bmp\n" + regionAt(60, 50, 75, 60) + "key Q\n";
const std::string SECOND = regionAt(100, 80, 110, 85) + "key Q\n";
// A region being painted, its colour not locked.
const std::string PAINTING = "open pic.bmp\nmove 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\n";

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct AutosaveScript : ::testing::Test {
    std::string dir = makeTempDir();
    std::string folder = dir + "/state/ochrelab/autosave";

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        writeWorkImages(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult run(const std::string& body, int status = 0)
    {
        RunResult r = runScript(dir, SCRIPT_SIZE + body);
        EXPECT_EQ(r.status, status) << body << "\n" << r.out << r.err;
        return r;
    }

    // Runs the body and kills the program at its end.
    RunResult crash(const std::string& body) { return run(body + "kill\n", KILLED); }

    // The autosave files in the folder, by name; not the parts of one being
    // written.
    std::vector<std::string> autosaves()
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, error))
            if (e.path().extension() == ".ochrelab")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The result files of a work written in a run of its own.
    std::vector<std::vector<uint8_t>> results(const std::string& body, const char* image)
    {
        run(body + WRITE_RESULTS);
        return takeResults(dir, image);
    }
};

void expectSameResults(const std::vector<std::vector<uint8_t>>& expected,
                       const std::vector<std::vector<uint8_t>>& actual)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(expected[i].empty()) << RESULT_SUFFIXES[i];
        EXPECT_TRUE(expected[i] == actual[i]) << RESULT_SUFFIXES[i];
    }
}

// Each work, killed once its autosave is written, comes back in a fresh run
// and writes exactly the result files the same work writes when nothing
// interrupts it; the recovered work is its autosave until a clean exit.
TEST_F(AutosaveScript, AKilledWorkComesBackWhole)
{
    for (const ScriptWork& w : SCRIPT_WORKS) {
        SCOPED_TRACE(w.name);
        std::vector<std::vector<uint8_t>> expected = results(w.lines + w.post, w.image);
        std::string work = w.lines;
        if (std::string(w.name) == "empty") {
            // Nothing was changed, so nothing is saved.
            crash(work + "wait 61000\n");
            EXPECT_TRUE(autosaves().empty());
            continue;
        }
        crash(work + "wait 61000\n");
        ASSERT_EQ(autosaves().size(), 1u);
        RunResult r = run("recover yes\n" + w.post + WRITE_RESULTS);
        EXPECT_EQ(count(r.out, RECOVERY_BOX + "yes\n"), 1u) << r.out;
        expectSameResults(expected, takeResults(dir, w.image));
        EXPECT_TRUE(autosaves().empty()) << "a clean exit removes the recovered work's autosave";
    }
}

// A work saved once and changed after: the recovered work keeps its session
// file, so that Save writes there without asking.
TEST_F(AutosaveScript, ARecoveredWorkKeepsItsSessionFile)
{
    const std::string work = FIRST + "saveas work.ochrelab\n" + SECOND;
    std::vector<std::vector<uint8_t>> expected = results(work, "pic");
    fs::remove(dir + "/work.ochrelab");

    crash(work + "wait 61000\n");
    std::vector<uint8_t> savedBefore = readFile(dir + "/work.ochrelab");
    RunResult r = run("recover yes\nkey Ctrl+S\nclose\n");
    EXPECT_EQ(r.out.find(UNSAVED_BOX), std::string::npos) << "the save left nothing unsaved\n" << r.out;
    EXPECT_FALSE(readFile(dir + "/work.ochrelab") == savedBefore) << "Save wrote to the session file";
    expectSameResults(expected, results("open work.ochrelab\n", "pic"));
}

// Recovered work is modified: it is asked for at the close.
TEST_F(AutosaveScript, ARecoveredWorkIsUnsaved)
{
    crash(FIRST + "wait 60000\n");
    RunResult r = run("recover yes\nanswer no\nclose\n");
    EXPECT_NE(r.out.find(RECOVERY_BOX + "yes\ntitle 面積集計 - Ochrelab : " + dir + "/pic.bmp\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(UNSAVED_BOX + "no\n"), std::string::npos) << r.out;
    EXPECT_TRUE(autosaves().empty());
}

// When the autosave is written: 60 s of the program's clock after the work
// first changed, then at least 60 s apart, each once the brush has made no
// stamp for 1 s. What a fresh run recovers is the work as a session file
// saved at the same point holds it (nothing, where `saved` is empty).
TEST_F(AutosaveScript, TheAutosaveFallsDueByTheClock)
{
    struct Case {
        const char* name;
        std::string crashed;
        std::string saved;
    };
    const Case cases[] = {
        {"59.999 s after the first change", FIRST + "wait 59999\n", ""},
        {"60 s after the first change", FIRST + "wait 60000\n", FIRST},
        {"the interval starts at the first change", "wait 10000\n" + FIRST + "wait 59999\n", ""},
        {"70 s for a first change at 10 s", "wait 10000\n" + FIRST + "wait 60000\n", FIRST},
        {"a stamp 0.5 s before puts it off", PAINTING + "wait 59500\nmove 72 56\nwait 999\n", ""},
        {"until the brush has been still for 1 s", PAINTING + "wait 59500\nmove 72 56\nwait 1000\n",
         PAINTING + "move 72 56\n"},
        {"a later change waits for 60 s after the autosave", FIRST + "wait 60000\n" + SECOND + "wait 59999\n",
         FIRST},
        {"a later change 60 s after the autosave", FIRST + "wait 60000\n" + SECOND + "wait 60000\n", FIRST + SECOND},
        {"strokes alone since the autosave", PAINTING + "wait 60000\nmove 110 90\nmove 150 110\nwait 60000\n",
         PAINTING + "move 110 90\nmove 150 110\n"},
        {"a change long after the autosave waits 60 s again",
         FIRST + "wait 200000\n" + SECOND + "wait 59999\n", FIRST},
        {"an opened image is no change", "open pic.bmp\nwait 60000\n", ""},
        {"sampling is no change", "open pic.bmp\nmove 60 50\nkey Q\nmove 70 50\nwait 60000\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint8_t>> expected;
        if (!c.saved.empty()) {
            run(c.saved + "saveas saved.ochrelab\n");
            expected = results("open saved.ochrelab\n", "pic");
        }
        crash(c.crashed);
        RunResult r = run("recover yes\n" + WRITE_RESULTS);
        std::vector<std::vector<uint8_t>> recovered = takeResults(dir, "pic");
        if (c.saved.empty()) {
            EXPECT_EQ(r.out.find(RECOVERY_BOX), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(count(r.out, RECOVERY_BOX), 1u) << r.out;
        expectSameResults(expected, recovered);
    }
}

// Saving and discarding at the unsaved-work question remove the autosave,
// as does every end of the program but a kill.
TEST_F(AutosaveScript, SavingDiscardingAndACleanExitRemoveTheAutosave)
{
    struct Case {
        const char* name;
        std::string lines;
        int status; // KILLED where the script ends in kill
        size_t left;
    };
    const std::string written = FIRST + "wait 60000\n";
    const Case cases[] = {
        {"killed", written + "kill\n", KILLED, 1},
        {"saved as", written + "saveas w.ochrelab\nkill\n", KILLED, 0},
        {"saved to its session file",
         FIRST + "saveas w.ochrelab\n" + SECOND + "wait 60000\nkey Ctrl+S\nkill\n", KILLED, 0},
        {"saved at the question", written + "answer yes\nchoose w.ochrelab\nopen a.bmp\nkill\n", KILLED, 0},
        {"discarded at the question", written + "answer no\nopen a.bmp\nkill\n", KILLED, 0},
        {"kept by Cancel at the question", written + "answer cancel\nopen a.bmp\nkill\n", KILLED, 1},
        {"discarded but still shown: written again 60 s on", written + "answer no\nopen\nwait 59999\nkill\n",
         KILLED, 0},
        {"discarded but still shown, 60 s on", written + "answer no\nopen\nwait 60000\nkill\n", KILLED, 1},
        {"the script's end", written, 0, 0},
        {"closed without saving", written + "answer no\nclose\n", 0, 0},
        {"answers left unused", written + "answer yes\n", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.lines, c.status);
        EXPECT_EQ(autosaves().size(), c.left);
        run("recover no\n");
        EXPECT_TRUE(autosaves().empty());
    }
}

// No deletes an autosave, Cancel (or no answer) keeps it for the next
// start; Yes makes it the recovering program's own, under that program's
// name, so that it survives that program being killed too.
TEST_F(AutosaveScript, EachAnswerToTheRecoveryQuestion)
{
    crash(FIRST + "wait 60000\n");
    std::vector<std::string> first = autosaves();
    ASSERT_EQ(first.size(), 1u);

    RunResult r = run("recover cancel\n");
    EXPECT_NE(r.out.find(RECOVERY_BOX + "cancel\n"), std::string::npos) << r.out;
    r = run("key Z\n");
    EXPECT_NE(r.out.find(RECOVERY_BOX + "cancel\n"), std::string::npos) << r.out;
    EXPECT_EQ(autosaves(), first);

    crash("recover yes\n");
    std::vector<std::string> adopted = autosaves();
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_NE(adopted, first) << "the file is named after the program that recovered it";
    std::vector<std::vector<uint8_t>> expected = results(FIRST, "pic");
    r = run("recover yes\n" + WRITE_RESULTS);
    EXPECT_EQ(count(r.out, RECOVERY_BOX), 1u) << r.out;
    expectSameResults(expected, takeResults(dir, "pic"));
    EXPECT_TRUE(autosaves().empty());

    crash(FIRST + "wait 60000\n");
    r = run("recover no\n");
    EXPECT_NE(r.out.find(RECOVERY_BOX + "no\n"), std::string::npos) << r.out;
    EXPECT_TRUE(autosaves().empty());
    r = run("recover yes\n");
    EXPECT_EQ(r.out.find(RECOVERY_BOX), std::string::npos) << r.out;
}

// Two autosaves left behind: the most recently written is asked about first;
// recovering the second would replace unsaved work, which is asked about
// and, unanswered, cancelled, so that the second stays for the next start.
TEST_F(AutosaveScript, TheMostRecentAutosaveIsOfferedFirst)
{
    crash("open a.bmp\nmove 90 70\nkey Q\nmove 91 70\nkey W\nmove 100 80\nkey Q\nwait 60000\n");
    std::vector<std::string> older = autosaves();
    ASSERT_EQ(older.size(), 1u);
    crash(FIRST + "wait 60000\n");
    std::vector<std::string> both = autosaves();
    ASSERT_EQ(both.size(), 2u);
    std::string newer = both[0] == older[0] ? both[1] : both[0];
    auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder + "/" + older[0], now - std::chrono::minutes(10));
    fs::last_write_time(folder + "/" + newer, now - std::chrono::minutes(5));

    RunResult r = run("recover yes\n");
    EXPECT_NE(r.out.find(RECOVERY_BOX + "yes\ntitle 面積集計 - Ochrelab : " + dir + "/pic.bmp\n" + RECOVERY_BOX +
                         "yes\n" + UNSAVED_BOX + "cancel\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(autosaves(), older);
}

// A program started with its output going into a pipe that nobody reads:
// it runs until the pipe is full and then waits, holding its autosave.
struct BlockedProgram {
    pid_t pid = -1;
    int out = -1;

    void start(const std::string& dir, const std::string& script)
    {
        std::string path = dir + "/blocked.script";
        std::ofstream(path, std::ios::binary) << script;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        std::string binary = OCHRE_BINARY, flag = "--script";
        char* argv[] = {binary.data(), flag.data(), path.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fds[0];
    }

    // Reads the rest of its output and waits for its end; returns its exit
    // status.
    int finish()
    {
        char buf[4096];
        while (read(out, buf, sizeof buf) > 0) {
        }
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ~BlockedProgram()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            finish();
        }
    }
};

// Two programs at once each keep their own autosave, and one starting while
// the other runs is not offered the other's.
TEST_F(AutosaveScript, TwoProgramsAtOnceKeepTheirOwnAutosaves)
{
    // Enough status lines to fill any pipe once the autosave is written.
    std::string talk = "move 60 50\nkey Q\n";
    for (int i = 0; i < 3000; ++i)
        talk += i % 2 ? "move 61 50\n" : "move 62 50\n";
    BlockedProgram first;
    first.start(dir, SCRIPT_SIZE + FIRST + "wait 60000\n" + talk);
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (autosaves().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> firsts = autosaves();
    ASSERT_EQ(firsts.size(), 1u) << "the first program wrote no autosave";
    EXPECT_EQ(lockAutosaveFile(folder + "/" + firsts[0]), AUTOSAVE_LOCKED);

    RunResult r = crash("recover yes\nopen a.bmp\nmove 90 70\nkey Q\nmove 91 70\nkey W\nmove 100 80\nwait 60000\n");
    EXPECT_EQ(r.out.find(RECOVERY_BOX), std::string::npos) << "a running program's autosave is offered\n" << r.out;
    std::vector<std::string> both = autosaves();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(lockAutosaveFile(folder + "/" + firsts[0]), AUTOSAVE_LOCKED);

    EXPECT_EQ(first.finish(), 0);
    std::vector<std::string> left = autosaves();
    ASSERT_EQ(left.size(), 1u) << "the first program removed its own autosave at its end, and only that";
    EXPECT_NE(left[0], firsts[0]);
    r = run("recover no\n");
    EXPECT_EQ(count(r.out, RECOVERY_BOX), 1u) << r.out;
    EXPECT_TRUE(autosaves().empty());
}

} // namespace
