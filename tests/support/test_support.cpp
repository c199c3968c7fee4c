/*
 * Implements the shared test helpers. A backend logs each box, status, title and file dialog as a
 * text line and answers them from queues. Byte-building helpers write 24-bit bitmaps, readShot
 * decodes the bitmap that --shot writes into a top-row-first Picture, and makeTempDir creates the
 * scratch folders. runProgram spawns a program without a shell and collects its exit status and
 * output, and runScript writes a script file and runs it through runProgram.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

// Handed to posix_spawn so the child inherits this process's variables, such as the XDG folders
// each test sets.
extern char** environ;

int RecordingBackend::askBox(const std::string& text, int type)
{
    // With an empty queue the answer is the one a closed box gives; a queued answer is used for
    // any box type.
    int answer = type == MB_YESNO ? IDNO : type == MB_OK ? IDOK : IDCANCEL;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // Any type other than the three named is logged as yesnocancel.
    const char* kind = type == MB_YESNO ? "box yesno " : type == MB_OK ? "box ok " : type == MB_NOCANCEL ? "box nocancel " : "box yesnocancel ";
    lines.push_back(kind + text);
    return answer;
}

bool RecordingBackend::chooseFile(const FileDialogRequest& request, std::string& path)
{
    dialogs.push_back(request);
    openStartedIn = request.startFolder;
    // Each dialog replaces the recorded entries; they are joined by newlines with none before the
    // first.
    openFilterText.clear();
    openPattern.clear();
    for (const FileFilter& f : request.filters) {
        openFilterText += (openFilterText.empty() ? "" : "\n") + f.text;
        openPattern += (openPattern.empty() ? "" : "\n") + f.pattern;
    }
    // Queued paths are consumed one per dialog, and an empty one is consumed as a cancel;
    // nextOpenPath is never consumed, so it answers every later dialog.
    if (!chosenPaths.empty()) {
        path = chosenPaths.front();
        chosenPaths.pop_front();
        return !path.empty();
    }
    if (nextOpenPath.empty())
        return false;
    path = nextOpenPath;
    return true;
}

std::string makeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the six X's in place, so it
    // needs a writable, NUL-terminated buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ochrelab-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // No test can go on without its folder, so failure ends the run.
    if (!mkdtemp(buf.data()))
        std::abort();
    return std::string(buf.data());
}

Bytes& Bytes::u8(uint8_t v)
{
    data.push_back(v);
    return *this;
}

Bytes& Bytes::u16(uint16_t v)
{
    // Low byte first: u16(0x1234) appends 0x34, then 0x12.
    return u8(v & 0xFF).u8(v >> 8);
}

Bytes& Bytes::u32(uint32_t v)
{
    return u16(v & 0xFFFF).u16(v >> 16);
}

Bytes& Bytes::fill(size_t n, uint8_t v)
{
    data.insert(data.end(), n, v);
    return *this;
}

std::vector<uint8_t> bmp24(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, stored as 16.
    int rowBytes = ((3 * width + 3) / 4) * 4;
    uint32_t dataSize = static_cast<uint32_t>(rowBytes) * height;
    Bytes b;
    // A 14-byte file header plus the 40-byte info header puts the pixels at offset 54.
    b.u8('B').u8('M').u32(54 + dataSize).u16(0).u16(0).u32(54);
    b.u32(40).u32(width).u32(height).u16(1).u16(24).u32(0).u32(dataSize).u32(0).u32(0).u32(0).u32(0);
    for (int k = 0; k < height; ++k) {
        // A positive height means bottom-up, so the first stored row is the picture's last.
        int y = height - 1 - k;
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixel(x, y);
            // Stored as blue, green, red.
            b.u8(p & 0xFF).u8((p >> 8) & 0xFF).u8((p >> 16) & 0xFF);
        }
        b.fill(rowBytes - 3 * width, 0);
    }
    return b.data;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

RunResult runProgram(const std::vector<std::string>& args, const std::string& cwd, const std::string& program)
{
    // Both files sit in cwd and are truncated on each run.
    std::string outPath = cwd + "/.stdout", errPath = cwd + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv;
    std::string binary = program;
    argv.push_back(binary.data());
    // argv needs mutable char pointers, so the arguments are copied.
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    RunResult result{-1, "", ""};
    // The path is used as given, with no PATH search. status stays -1 when the spawn fails, and a
    // signalled child gives 128 plus the signal number.
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}

RunResult runScript(const std::string& dir, const std::string& script, const std::string& shotPath)
{
    std::string scriptPath = dir + "/run.script";
    std::ofstream(scriptPath, std::ios::binary) << script;
    std::vector<std::string> args{"--script", scriptPath};
    if (!shotPath.empty()) {
        args.push_back("--shot");
        args.push_back(shotPath);
    }
    return runProgram(args, dir);
}

bool readShot(const std::string& path, Picture& picture)
{
    std::vector<uint8_t> b = readFile(path);
    // 54 bytes is the smallest header this reader accepts.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
    uint32_t offset = u32(10);
    int width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
    // Bits per pixel sit at offset 28; a non-positive height, meaning top-down, is refused.
    if ((b[28] | b[29] << 8) != 24 || width <= 0 || height <= 0)
        return false;
    size_t rowBytes = ((3 * static_cast<size_t>(width) + 3) / 4) * 4;
    // Refuses files too short for every padded row.
    if (b.size() < offset + rowBytes * height)
        return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height, 0);
    // File row k holds picture row height-1-k.
    for (int k = 0; k < height; ++k) {
        const uint8_t* row = &b[offset + rowBytes * k];
        for (int x = 0; x < width; ++x)
            picture.pixels[static_cast<size_t>(height - 1 - k) * width + x] =
                uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    }
    return true;
}
