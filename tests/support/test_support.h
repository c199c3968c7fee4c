#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

// A backend that records every observable effect as the script runner's
// output lines would read, and answers boxes from a queue (No or OK when
// empty).
class RecordingBackend : public PlatformBackend {
public:
    std::vector<std::string> lines;
    std::deque<int> answers;
    std::string nextOpenPath;
    // Answers for the next file dialogs, in order ("" cancels); when none
    // is left, nextOpenPath answers.
    std::deque<std::string> chosenPaths;
    std::vector<FileDialogRequest> dialogs;
    bool modified = false;
    // The entries the last file dialog was shown with, one a line.
    std::string openFilterText;
    std::string openPattern;
    std::string openStartedIn; // the folder the last open dialog started in
    std::string program = "/opt/ochrelab/ochrelab";
    Point origin{0, 0};

    int askBox(const std::string& text, int type) override;
    void showStatusText(const std::string& text) override { lines.push_back("status " + text); }
    void showTitle(const std::string& title) override { lines.push_back("title " + title); }
    void showModified(bool m) override { modified = m; }
    Point clientOrigin() override { return origin; }
    void pointerPlaced(int x, int y) override
    {
        lines.push_back("cursor " + std::to_string(x) + " " + std::to_string(y));
    }
    bool chooseFile(const FileDialogRequest& request, std::string& path) override;
    void showTextFile(const std::string& path) override { lines.push_back("open-text " + path); }
    std::string programPath() override { return program; }
    void showAbout() override { lines.push_back("about"); }
    void present(const Rect&) override {}
};

// A fresh empty directory under the system's temporary directory.
std::string makeTempDir();

// Little-endian builder for hand-made file fixtures.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u8(uint8_t v);
    Bytes& u16(uint16_t v);
    Bytes& u32(uint32_t v);
    Bytes& fill(size_t n, uint8_t v);
};

// Bytes of a 24-bit bottom-up bitmap with a 40-byte info header; pixel(x, y)
// gives 0x00RRGGBB with y counted from the top of the picture.
std::vector<uint8_t> bmp24(int width, int height, const std::function<uint32_t(int, int)>& pixel);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the built ochrelab program, or another, with arguments in directory
// cwd (no shell).
RunResult runProgram(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& program = OCHRE_BINARY);

// Writes script text into dir and runs it with --script (and --shot when
// shotPath is not empty).
RunResult runScript(const std::string& dir, const std::string& script, const std::string& shotPath = "");

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a 24-bit bottom-up bitmap written by --shot.
bool readShot(const std::string& path, Picture& picture);
