// The installed layout: what a desktop needs to list and start the program.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace {

int runInstall(const std::string& prefix)
{
    std::vector<std::string> args{OCHRE_CMAKE_COMMAND, "--install", OCHRE_BUILD_DIR, "--prefix", prefix};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string textOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Install, FollowsTheDesktopLayout)
{
    std::string prefix = makeTempDir() + "/inst";
    ASSERT_EQ(runInstall(prefix), 0);
    std::filesystem::path root(prefix);
    for (const char* file : {"bin/ochrelab", "share/ochrelab/ReadMe_Ochrelab.txt", "share/ochrelab/Sample.jpg",
                             "share/applications/ochrelab.desktop", "share/icons/hicolor/scalable/apps/ochrelab.svg",
                             "share/mime/packages/ochrelab.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(root / file)) << file;
    EXPECT_TRUE((std::filesystem::status(root / "bin/ochrelab").permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "bin"), {}), 1) << "only the program in bin/";
    EXPECT_EQ(textOf(root / "share/ochrelab/ReadMe_Ochrelab.txt"),
              textOf(OCHRE_SOURCE_DIR "/assets/ReadMe_Ochrelab.txt"));

    // The entry passes the file a file manager opens with the program, for
    // the images it reads and its sessions, and starts it where the sample
    // is.
    std::string entry = textOf(root / "share/applications/ochrelab.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=" + prefix + "/bin/ochrelab %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nPath=" + prefix + "/share/ochrelab\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=ochrelab\n"), std::string::npos);
    // The file a file manager hands over, the images it reads, and the
    // session files as the program's own type.
    EXPECT_NE(entry.find("\nMimeType=image/bmp;image/jpeg;image/tiff;image/png;application/x-ochrelab-session;\n"),
              std::string::npos)
        << entry;
    std::string mime = textOf(root / "share/mime/packages/ochrelab.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-ochrelab-session\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.ochrelab\"/>"), std::string::npos) << mime;

    // Started where the entry starts it, the installed program shows the
    // sample and finds its usage text in the data folder.
    std::string script = makeTempDir() + "/readme.script";
    writeFile(script, {'m', 'e', 'n', 'u', ' ', 'r', 'e', 'a', 'd', 'm', 'e', '\n'});
    RunResult run = runProgram({"--script", script}, prefix + "/share/ochrelab", prefix + "/bin/ochrelab");
    EXPECT_EQ(run.out, "title 面積集計 - Ochrelab : Sample.jpg\nopen-text " + prefix +
                           "/share/ochrelab/ReadMe_Ochrelab.txt\n");
    std::filesystem::remove_all(root.parent_path());
    std::filesystem::remove_all(std::filesystem::path(script).parent_path());
}

} // namespace
