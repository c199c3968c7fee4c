#include "platform/headless/headless_runner.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "app/ochrelab_view.h"
#include "image/bmp_writer.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace {

struct AnswerMismatch {};

std::string escaped(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += ch;
        }
    }
    return out;
}

void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

class HeadlessBackend : public PlatformBackend {
public:
    std::deque<int> answers;
    std::string nextOpenPath;
    bool pointerSet = false;
    Point pointer{0, 0};

    int askBox(const std::string& text, int type) override
    {
        bool yesNo = type == MB_YESNO;
        int answer = yesNo ? IDNO : IDOK;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
            if (yesNo != (answer != IDOK))
                throw AnswerMismatch{};
        }
        const char* word = answer == IDYES ? "yes" : answer == IDNO ? "no" : "ok";
        printLine(std::string("box ") + (yesNo ? "yesno " : "ok ") + escaped(text) + " -> " + word);
        return answer;
    }
    void showStatusText(const std::string& text) override { printLine("status " + escaped(text)); }
    void showTitle(const std::string& title) override { printLine("title " + escaped(title)); }
    Point clientOrigin() override { return {0, 0}; }
    void pointerPlaced(int x, int y) override
    {
        printLine("cursor " + std::to_string(x) + " " + std::to_string(y));
        pointer = {x, y};
        pointerSet = true;
    }
    bool chooseFile(const std::string&, const std::string&, std::string& path) override
    {
        if (nextOpenPath.empty())
            return false;
        path = nextOpenPath;
        return true;
    }
    void showTextFile(const std::string& path) override { printLine("open-text " + escaped(path)); }
    std::string programPath() override
    {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return std::string();
        return std::string(buf, static_cast<size_t>(n));
    }
    // The About box reads like an OK box whose text is its two lines.
    void showAbout() override { askBox(std::string(ABOUT_TEXT) + "\n" + ABOUT_SECOND_LINE, MB_OK); }
    void present(const Rect&) override {}
};

// A real pointer reaches a button's point before the button goes down.
void pointTo(HeadlessBackend& backend, int x, int y)
{
    if (!backend.pointerSet || backend.pointer.x != x || backend.pointer.y != y) {
        backend.pointer = {x, y};
        backend.pointerSet = true;
        deliverMouseMove(x, y);
    }
}

void run(HeadlessBackend& backend, const Script& script)
{
    for (const ScriptCommand& c : script.commands) {
        switch (c.kind) {
        case ScriptCommand::Key:
            deliverKeyDown(static_cast<unsigned>(c.a), static_cast<unsigned>(c.b));
            break;
        case ScriptCommand::Move:
            backend.pointer = {c.a, c.b};
            backend.pointerSet = true;
            deliverMouseMove(c.a, c.b);
            break;
        case ScriptCommand::Left:
            pointTo(backend, c.a, c.b);
            deliverLButtonDown(c.a, c.b);
            break;
        case ScriptCommand::Right:
            pointTo(backend, c.a, c.b);
            deliverRButtonDown(c.a, c.b);
            break;
        case ScriptCommand::DoubleLeft:
            pointTo(backend, c.a, c.b);
            deliverLButtonDown(c.a, c.b);
            deliverLButtonDblClk(c.a, c.b);
            break;
        case ScriptCommand::DoubleMiddle:
            pointTo(backend, c.a, c.b);
            deliverMButtonDblClk(c.a, c.b);
            break;
        case ScriptCommand::Answer:
            backend.answers.insert(backend.answers.end(), c.answers.begin(), c.answers.end());
            break;
        case ScriptCommand::Open:
            backend.nextOpenPath.clear();
            if (!c.text.empty()) {
                std::filesystem::path p(c.text);
                backend.nextOpenPath = p.is_absolute() ? c.text : (std::filesystem::current_path() / p).string();
            }
            deliverCommand(ID_FILE_OPEN);
            break;
        case ScriptCommand::Expose:
            deliverPaint();
            break;
        case ScriptCommand::Resize:
            deliverResize(c.a, c.b);
            break;
        case ScriptCommand::Wheel:
            pointTo(backend, c.a, c.b);
            deliverMouseWheel(c.a, c.b, c.steps, c.keys);
            break;
        case ScriptCommand::Recent:
            deliverCommand(ID_FILE_MRU_FILE1 + c.a - 1);
            break;
        case ScriptCommand::Option:
            setBrushInterpolation(c.a == 1);
            break;
        case ScriptCommand::Menu:
            deliverCommand(c.text == "about" ? ID_APP_ABOUT : ID_SHOW_README);
            break;
        }
    }
}

bool writeShot(const char* path)
{
    const ViewSurface& s = viewDC();
    return writeBmp24File(path, s.pixels(), s.width(), s.height(), s.width()) == 0;
}

} // namespace

int runHeadless(int argc, char** argv)
{
    const char* scriptPath = nullptr;
    const char* shotPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            scriptPath = argv[++i];
        else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc)
            shotPath = argv[++i];
    }
    std::ifstream in(scriptPath ? scriptPath : "", std::ios::binary);
    if (!scriptPath || !in) {
        std::fprintf(stderr, "cannot read script %s\n", scriptPath ? scriptPath : "(none)");
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    Script script;
    std::string error;
    if (!parseScript(source.str(), script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    HeadlessBackend backend;
    COchrelabView view;
    installPlatform(&backend, &view);
    try {
        deliverResize(script.width, script.height);
        run(backend, script);
        if (!backend.answers.empty())
            throw AnswerMismatch{};
    } catch (const AnswerMismatch&) {
        std::fflush(stdout);
        std::fprintf(stderr, "answers do not fit the message boxes\n");
        return 3;
    }
    std::fflush(stdout);
    if (shotPath && !writeShot(shotPath)) {
        std::fprintf(stderr, "cannot write shot %s\n", shotPath);
        return 1;
    }
    return 0;
}
