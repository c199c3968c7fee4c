#include "platform/headless/headless_runner.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/accelerators.h"
#include "app/autosave.h"
#include "app/commands.h"
#include "app/messages.h"
#include "app/ochrelab_view.h"
#include "image/bmp_writer.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace {

// A killed process's status as a shell reports it: 128 + SIGKILL.
constexpr int KILLED_STATUS = 137;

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

// Whether an answer is one of a box's buttons.
bool answerFits(int type, int answer)
{
    switch (type) {
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_NOCANCEL: return answer == IDNO || answer == IDCANCEL;
    default: return answer == IDOK;
    }
}

const char* boxKind(int type)
{
    switch (type) {
    case MB_YESNO: return "yesno ";
    case MB_YESNOCANCEL: return "yesnocancel ";
    case MB_NOCANCEL: return "nocancel ";
    default: return "ok ";
    }
}

// The answer of a file dialog given by the script line that raises it
// (open, saveas): it answers the first dialog of its kind during that line.
struct OwnDialogAnswer {
    bool pending = false;
    int kind = DIALOG_OPEN;
    std::string path;
};

class HeadlessBackend : public PlatformBackend {
public:
    std::deque<int> answers;
    std::deque<std::string> chosen;
    OwnDialogAnswer own;
    bool pointerSet = false;
    Point pointer{0, 0};
    // The script's clock: it starts at 0 and moves only by wait lines.
    int64_t clock = 0;
    // While the start runs: the script's answer to the recovery questions.
    int recoveryAnswer = 0;

    int64_t clockMs() override { return clock; }

    int askBox(const std::string& text, int type) override
    {
        // Closing a box any other way than with a button of its own is No
        // for a Yes/No question and Cancel where there is one.
        int answer = type == MB_YESNO ? IDNO : type == MB_OK ? IDOK : IDCANCEL;
        if (recoveryAnswer != 0 && text == RECOVERY_QUESTION) {
            answer = recoveryAnswer;
        } else if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
            if (!answerFits(type, answer))
                throw AnswerMismatch{};
        }
        const char* word = answer == IDYES ? "yes" : answer == IDNO ? "no" : answer == IDCANCEL ? "cancel" : "ok";
        printLine(std::string("box ") + boxKind(type) + escaped(text) + " -> " + word);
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
    bool chooseFile(const FileDialogRequest& request, std::string& chosenPath) override
    {
        std::string answer;
        if (own.pending && own.kind == request.kind) {
            own.pending = false;
            answer = own.path;
        } else if (!chosen.empty()) {
            answer = chosen.front();
            chosen.pop_front();
        }
        if (answer.empty())
            return false;
        chosenPath = answer;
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

std::string fromCurrentDirectory(const std::string& path)
{
    std::filesystem::path p(path);
    return p.is_absolute() ? path : (std::filesystem::current_path() / p).string();
}

// A key with modifiers goes where the frame sends it: a command of its
// table, the view as the plain key, or nowhere.
void pressKey(unsigned vk, unsigned modifiers, unsigned flags)
{
    int route = routeKeyPress(vk, modifiers);
    if (route == KEY_TO_VIEW)
        deliverKeyDown(vk, flags);
    else if (route > 0 && commandAvailable(route))
        deliverCommand(route);
}

// The command of a script line that answers its own dialog.
void runWithOwnDialog(HeadlessBackend& backend, int kind, const std::string& path, int command)
{
    backend.own = {true, kind, path.empty() ? std::string() : fromCurrentDirectory(path)};
    deliverCommand(command);
    backend.own.pending = false;
}

// Moves the clock on by ms, delivering each timer at the time it falls due,
// and returns once an autosave they started is on the disk. The script's
// clock leaps: an autosave is finished before the next timer, as it would
// be in the real time the leap stands for.
void waitFor(HeadlessBackend& backend, int ms)
{
    int64_t target = backend.clock + ms;
    for (int64_t due = nextTimerDue(); due >= 0 && due <= target; due = nextTimerDue()) {
        backend.clock = std::max(backend.clock, due);
        finishAutosave();
        deliverTimers();
    }
    backend.clock = target;
    finishAutosave();
}

// A real pointer reaches a button's point before the button goes down.
void pointTo(HeadlessBackend& backend, int x, int y)
{
    if (!backend.pointerSet || backend.pointer.x != x || backend.pointer.y != y) {
        backend.pointer = {x, y};
        backend.pointerSet = true;
        deliverMouseMove(x, y);
    }
}

// Runs the script's lines. Returns true when the main window closed.
bool run(HeadlessBackend& backend, const Script& script)
{
    for (const ScriptCommand& c : script.commands) {
        switch (c.kind) {
        case ScriptCommand::Key:
            pressKey(static_cast<unsigned>(c.a), c.modifiers, static_cast<unsigned>(c.b));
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
            runWithOwnDialog(backend, DIALOG_OPEN, c.text, ID_FILE_OPEN);
            break;
        case ScriptCommand::SaveAs:
            runWithOwnDialog(backend, DIALOG_SAVE, c.text, ID_FILE_SAVE_AS);
            break;
        case ScriptCommand::Choose:
            backend.chosen.push_back(c.text.empty() ? std::string() : fromCurrentDirectory(c.text));
            break;
        case ScriptCommand::Wait:
            waitFor(backend, c.a);
            break;
        case ScriptCommand::Close:
            if (deliverCloseRequest())
                return true;
            break;
        case ScriptCommand::Kill:
            // As a killed process: what was printed stays, nothing else
            // happens.
            std::fflush(stdout);
            std::_Exit(KILLED_STATUS);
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
    return false;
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
    int status = 0;
    try {
        backend.recoveryAnswer = script.recoveryAnswer;
        deliverResize(script.width, script.height);
        backend.recoveryAnswer = 0;
        bool closed = run(backend, script);
        if (!closed && (!backend.answers.empty() || !backend.chosen.empty()))
            throw AnswerMismatch{};
    } catch (const AnswerMismatch&) {
        std::fflush(stdout);
        std::fprintf(stderr, "answers do not fit the message boxes\n");
        status = 3;
    }
    // Every end but kill is a clean exit.
    endAutosave();
    if (status != 0)
        return status;
    std::fflush(stdout);
    if (shotPath && !writeShot(shotPath)) {
        std::fprintf(stderr, "cannot write shot %s\n", shotPath);
        return 1;
    }
    return 0;
}
