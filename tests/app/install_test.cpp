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

TEST(Install, PutsProgramUsageTextDesktopEntryAndIconInPlace)
{
    std::string prefix = makeTempDir() + "/inst";
    ASSERT_EQ(runInstall(prefix), 0);
    std::filesystem::path root(prefix);
    for (const char* file : {"bin/ochrelab", "bin/ReadMe_Ochrelab.txt", "bin/Sample.jpg",
                             "share/applications/ochrelab.desktop", "share/icons/hicolor/scalable/apps/ochrelab.svg",
                             "share/mime/packages/ochrelab.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(root / file)) << file;
    EXPECT_TRUE((std::filesystem::status(root / "bin/ochrelab").permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none);
    EXPECT_EQ(textOf(root / "bin/ReadMe_Ochrelab.txt"), textOf(OCHRE_SOURCE_DIR "/assets/ReadMe_Ochrelab.txt"));

    // Started without a file: one named on the command line would not be
    // loaded as an image anyway.
    std::string entry = textOf(root / "share/applications/ochrelab.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=" + prefix + "/bin/ochrelab\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nPath=" + prefix + "/bin\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=ochrelab\n"), std::string::npos);
    EXPECT_EQ(entry.find('%'), std::string::npos) << "no file argument";
    // The images it reads, and the session files as the program's own type.
    EXPECT_NE(entry.find("\nMimeType=image/bmp;image/jpeg;image/tiff;image/png;application/x-ochrelab-session;\n"),
              std::string::npos)
        << entry;
    std::string mime = textOf(root / "share/mime/packages/ochrelab.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-ochrelab-session\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.ochrelab\"/>"), std::string::npos) << mime;
    std::filesystem::remove_all(root.parent_path());
}

} // namespace
