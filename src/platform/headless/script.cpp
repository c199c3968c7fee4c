/*
 * Turns the text of a headless script into a Script: each non-blank line whose first word does not
 * start with '#' is split into words, its verb checked with its arguments, and all but the size
 * and recover settings become one ScriptCommand carrying its line number. Parsing stops at the
 * first bad line, leaving error as "line N: reason". Client points are checked against the size in
 * force at that line, so size settings come first and each resize line changes the bounds for the
 * lines after it.
 */
#include "platform/headless/script.h"

#include <cstdlib>
#include <sstream>

#include "app/commands.h"
#include "platform/platform.h"
#include "platform/virtual_keys.h"

namespace {

// Largest width or height a size or resize line may give; the smallest is 1.
constexpr int MAX_CLIENT_SIDE = 16384;
constexpr int MAX_WHEEL_STEPS = 100;

struct NamedKey {
    const char* name;
    int code;
};

// Key names besides single letters, digits and VK_NUMPAD0 to VK_NUMPAD9, matched exactly and
// case-sensitively by virtualKeyOf.
constexpr NamedKey NAMED_KEYS[] = {
    {"VK_BACK", 0x08},     {"VK_CLEAR", 0x0C},   {"VK_PRIOR", 0x21},    {"VK_NEXT", 0x22},
    {"VK_END", 0x23},      {"VK_HOME", 0x24},    {"VK_LEFT", 0x25},     {"VK_UP", 0x26},
    {"VK_RIGHT", 0x27},    {"VK_DOWN", 0x28},    {"VK_INSERT", 0x2D},   {"VK_DELETE", 0x2E},
    {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},     {"VK_SUBTRACT", 0x6D}, {"VK_DIVIDE", 0x6F},
};


// Accepts an optional leading minus and then only digits, at most nine characters in all, so atoi
// never overflows an int: "999999999" passes, while "+5", "-" and "1e3" fail.
bool parseInt(const std::string& word, int& value)
{
    if (word.empty() || word.size() > 9)
        return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size())
        return false;
    for (; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    value = std::atoi(word.c_str());
    return true;
}

std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Splits "Ctrl+Shift+Z" into its modifier bits and key name. Returns false
// for an unknown or repeated modifier.
bool splitModifiers(const std::string& word, unsigned& modifiers, std::string& name)
{
    constexpr struct {
        const char* prefix;
        unsigned bit;
    } MODIFIERS[] = {{"Ctrl+", MOD_CTRL}, {"Shift+", MOD_SHIFT}, {"Alt+", MOD_ALT}};
    modifiers = 0;
    name = word;
    // Repeats passes until one strips nothing, so the order is free: "Shift+Ctrl+Z" loses Shift+
    // in the first pass and Ctrl+ in the second, leaving "Z".
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : MODIFIERS) {
            size_t n = std::char_traits<char>::length(m.prefix);
            // A prefix is stripped only with something after it, so "Ctrl+" alone stays the name
            // and is later refused as unknown.
            if (name.size() > n && name.compare(0, n, m.prefix) == 0) {
                if (modifiers & m.bit)
                    return false;
                modifiers |= m.bit;
                name = name.substr(n);
                found = true;
            }
        }
    }
    return true;
}

// The rest of a line after its verb, or empty when there is none.
std::string restOfLine(const std::string& line, const std::string& verb, bool& separated)
{
    // The verb is the line's first word, so after is the character just past it.
    size_t start = line.find_first_not_of(" \t");
    size_t after = start + verb.size();
    separated = true;
    if (after >= line.size())
        return {};
    // Only a blank or tab may follow the verb; another whitespace character such as a form feed
    // leaves separated false.
    if (line[after] != ' ' && line[after] != '\t') {
        separated = false;
        return {};
    }
    // Drops just the one separator: further leading and trailing blanks stay in the path, as do
    // blanks inside it.
    std::string rest = line.substr(after + 1);
    if (rest.find_first_not_of(" \t") == std::string::npos)
        return {};
    return rest;
}

// "wheel X Y STEPS [Ctrl|Shift]": steps at a client point, with a key held.
template <typename Fail>
bool parseWheel(const std::vector<std::string>& w, ScriptCommand& c, int width, int height, Fail& fail)
{
    // Without a fifth word c.keys keeps the zero it was value-initialized with; fail records the
    // line's error and returns false.
    if (w.size() < 4 || w.size() > 5 || !parseInt(w[1], c.a) || !parseInt(w[2], c.b) || !parseInt(w[3], c.steps))
        return fail("expected wheel X Y STEPS [Ctrl|Shift]");
    if (c.a < 0 || c.b < 0 || c.a >= width || c.b >= height)
        return fail("point outside the client area");
    // Zero is refused; any other count from -100 to 100 is accepted in either sign.
    if (c.steps == 0 || c.steps < -MAX_WHEEL_STEPS || c.steps > MAX_WHEEL_STEPS)
        return fail("steps must be 1 to 100 either way");
    if (w.size() == 5) {
        if (w[4] == "Ctrl")
            c.keys = MK_CONTROL;
        else if (w[4] == "Shift")
            c.keys = MK_SHIFT;
        else
            return fail("expected Ctrl or Shift, not " + w[4]);
    }
    c.kind = ScriptCommand::Wheel;
    return true;
}

} // namespace

int virtualKeyOf(const std::string& name)
{
    // Only upper-case letters and digits stand for themselves; "a" is unknown.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    for (const NamedKey& k : NAMED_KEYS)
        if (name == k.name)
            return k.code;
    // VK_NUMPADn gives VK_NUMPAD0 plus n, so VK_NUMPAD7 gives VK_NUMPAD0 + 7.
    if (name.size() == 10 && name.compare(0, 9, "VK_NUMPAD") == 0 && name[9] >= '0' && name[9] <= '9')
        return static_cast<int>(VK_NUMPAD0) + (name[9] - '0');
    return -1;
}

bool parseScript(const std::string& source, Script& script, std::string& error)
{
    std::istringstream in(source);
    std::string line;
    int number = 0;
    // Stays true through blank, comment, size, option and recover lines; the first other verb
    // clears it for the rest of the script.
    bool sizeAllowed = true;
    int width = script.width, height = script.height;
    auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w = wordsOf(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& verb = w[0];
        ScriptCommand c{};
        c.line = number;
        auto point = [&](ScriptCommand::Kind kind) {
            if (w.size() != 3 || !parseInt(w[1], c.a) || !parseInt(w[2], c.b))
                return fail("expected " + verb + " X Y");
            // Bounds are the latest size or resize: after "resize 200 100", "left 199 99" passes
            // and "left 200 0" fails.
            if (c.a < 0 || c.b < 0 || c.a >= width || c.b >= height)
                return fail("point outside the client area");
            c.kind = kind;
            return true;
        };
        auto sizePair = [&](int& outW, int& outH) {
            if (w.size() != 3 || !parseInt(w[1], outW) || !parseInt(w[2], outH))
                return fail("expected " + verb + " W H");
            if (outW < 1 || outH < 1 || outW > MAX_CLIENT_SIDE || outH > MAX_CLIENT_SIDE)
                return fail("size must be 1 to 16384");
            return true;
        };
        if (verb == "size") {
            if (!sizeAllowed)
                return fail("size only at the top of the script");
            if (!sizePair(width, height))
                return false;
            // Size is stored on the script, not as a command; a later size line at the top
            // replaces an earlier one.
            script.width = width;
            script.height = height;
            continue;
        }
        if (verb == "option") {
            if (w.size() != 3 || w[1] != "interpolate" || (w[2] != "on" && w[2] != "off"))
                return fail("expected option interpolate on|off");
            // Recorded as a command yet, like size and recover, it does not end the top of the
            // script.
            c.kind = ScriptCommand::Option;
            c.text = w[1];
            c.a = w[2] == "on";
            script.commands.push_back(c);
            continue;
        }
        if (verb == "recover") {
            if (!sizeAllowed)
                return fail("recover only at the top of the script");
            if (w.size() != 2 || (w[1] != "yes" && w[1] != "no" && w[1] != "cancel"))
                return fail("expected recover yes|no|cancel");
            // The runner answers the recovery question with it only while the start runs.
            script.recoveryAnswer = w[1] == "yes" ? IDYES : w[1] == "no" ? IDNO : IDCANCEL;
            continue;
        }
        sizeAllowed = false;
        if (verb == "key") {
            if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "repeat"))
                return fail("expected key [Ctrl+][Shift+][Alt+]NAME [repeat]");
            std::string name;
            if (!splitModifiers(w[1], c.modifiers, name))
                return fail("unknown key " + w[1]);
            int vk = virtualKeyOf(name);
            if (vk < 0)
                return fail("unknown key " + w[1]);
            c.kind = ScriptCommand::Key;
            c.a = vk;
            // c.b carries the key flags, which depend on the key and on whether the press is
            // marked repeat.
            c.b = static_cast<int>(keyFlagsOf(static_cast<unsigned>(vk), w.size() == 3));
        } else if (verb == "move") {
            if (!point(ScriptCommand::Move))
                return false;
        } else if (verb == "left") {
            if (!point(ScriptCommand::Left))
                return false;
        } else if (verb == "right") {
            if (!point(ScriptCommand::Right))
                return false;
        } else if (verb == "dleft") {
            if (!point(ScriptCommand::DoubleLeft))
                return false;
        } else if (verb == "dmiddle") {
            if (!point(ScriptCommand::DoubleMiddle))
                return false;
        } else if (verb == "answer") {
            if (w.size() < 2)
                return fail("expected answer yes|no|ok|cancel ...");
            c.kind = ScriptCommand::Answer;
            // One line may queue several answers; they are kept in the order written.
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "yes")
                    c.answers.push_back(IDYES);
                else if (w[i] == "no")
                    c.answers.push_back(IDNO);
                else if (w[i] == "ok")
                    c.answers.push_back(IDOK);
                else if (w[i] == "cancel")
                    c.answers.push_back(IDCANCEL);
                else
                    return fail("unknown answer " + w[i]);
            }
        } else if (verb == "open" || verb == "saveas") {
            c.kind = verb == "open" ? ScriptCommand::Open : ScriptCommand::SaveAs;
            bool separated = true;
            // The rest of the line is the path, blanks included; with none the text is empty,
            // which the runner's chooseFile takes as a cancelled dialog.
            c.text = restOfLine(line, verb, separated);
            if (!separated)
                return fail("unknown command " + verb);
        } else if (verb == "choose") {
            bool separated = true;
            c.kind = ScriptCommand::Choose;
            c.text = restOfLine(line, verb, separated);
            if (!separated || c.text.empty())
                return fail("expected choose PATH|cancel");
            // The word cancel alone is stored as an empty path, the same cancelled dialog.
            if (c.text == "cancel")
                c.text.clear();
        } else if (verb == "wait") {
            // The wait may be 0; parseInt keeps it under a billion milliseconds.
            if (w.size() != 2 || !parseInt(w[1], c.a) || c.a < 0)
                return fail("expected wait MS");
            c.kind = ScriptCommand::Wait;
        } else if (verb == "kill") {
            if (w.size() != 1)
                return fail("expected kill");
            c.kind = ScriptCommand::Kill;
        } else if (verb == "close") {
            if (w.size() != 1)
                return fail("expected close");
            c.kind = ScriptCommand::Close;
        } else if (verb == "expose") {
            if (w.size() != 1)
                return fail("expected expose");
            c.kind = ScriptCommand::Expose;
        } else if (verb == "resize") {
            c.kind = ScriptCommand::Resize;
            if (!sizePair(c.a, c.b))
                return false;
            width = c.a;
            height = c.b;
        } else if (verb == "menu" && w.size() == 3 && w[1] == "recent") {
            if (!parseInt(w[2], c.a) || c.a < 1 || c.a > RECENT_FILE_COUNT)
                return fail("expected menu recent 1 to 4");
            c.kind = ScriptCommand::Recent;
        } else if (verb == "menu") {
            if (w.size() != 2 || (w[1] != "about" && w[1] != "readme"))
                return fail("expected menu about|readme");
            c.kind = ScriptCommand::Menu;
            c.text = w[1];
        } else if (verb == "wheel") {
            if (!parseWheel(w, c, width, height, fail))
                return false;
        } else {
            return fail("unknown command " + verb);
        }
        script.commands.push_back(c);
    }
    return true;
}
