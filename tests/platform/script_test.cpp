/*
 * Tests the headless script parser. parseScript reads text line by line into a Script holding the
 * client size, the recovery answer and a command list, or returns false with an error that names
 * the line. Size and recover lines may only open the script, option lines may stand there or
 * anywhere later, and points are checked against the client size in force at their line.
 * virtualKeyOf maps key names to codes and answers -1 for names it does not know.
 */
#include <gtest/gtest.h>

#include "platform/headless/script.h"
#include "platform/platform.h"

namespace {

struct BadLine {
    const char* script;
    const char* error;
};

TEST(ScriptParse, RefusesLinesItCannotUnderstand)
{
    // Line numbers count comment and blank lines too, as the third case shows. Points use the size
    // current at their line: after size 20 20, y 20 is outside, and after resize 10 10, x 10 is.
    // With no size line, x 800 is outside, while 799 599 is accepted in the wheel test.
    const BadLine cases[] = {
        {"key Q\nsize 10 10\n", "line 2: size only at the top of the script"},
        {"size 0 10\n", "line 1: size must be 1 to 16384"},
        {"size 16385 10\n", "line 1: size must be 1 to 16384"},
        {"# comment\n\nkey q\n", "line 3: unknown key q"},
        {"key VK_F1\n", "line 1: unknown key VK_F1"},
        {"key Q again\n", "line 1: expected key [Ctrl+][Shift+][Alt+]NAME [repeat]"},
        {"key Ctrl+Ctrl+S\n", "line 1: unknown key Ctrl+Ctrl+S"},
        {"key Meta+S\n", "line 1: unknown key Meta+S"},
        {"key Ctrl+\n", "line 1: unknown key Ctrl+"},
        {"choose\n", "line 1: expected choose PATH|cancel"},
        {"close now\n", "line 1: expected close"},
        {"move 800 10\n", "line 1: point outside the client area"},
        {"move -1 10\n", "line 1: point outside the client area"},
        {"size 20 20\nmove 19 20\n", "line 2: point outside the client area"},
        {"resize 10 10\nleft 10 5\n", "line 2: point outside the client area"},
        {"left 1\n", "line 1: expected left X Y"},
        {"move 1 2x\n", "line 1: expected move X Y"},
        {"answer maybe\n", "line 1: unknown answer maybe"},
        {"answer\n", "line 1: expected answer yes|no|ok|cancel ..."},
        {"jump 1 2\n", "line 1: unknown command jump"},
        {"opened x\n", "line 1: unknown command opened"},
        {"menu exit\n", "line 1: expected menu about|readme"},
        {"wheel 1 2\n", "line 1: expected wheel X Y STEPS [Ctrl|Shift]"},
        {"wheel 1 2 3 Ctrl Shift\n", "line 1: expected wheel X Y STEPS [Ctrl|Shift]"},
        {"wheel 1 2 up\n", "line 1: expected wheel X Y STEPS [Ctrl|Shift]"},
        {"wheel 800 2 1\n", "line 1: point outside the client area"},
        {"wheel 1 2 0\n", "line 1: steps must be 1 to 100 either way"},
        {"wheel 1 2 -101\n", "line 1: steps must be 1 to 100 either way"},
        {"wheel 1 2 1 Alt\n", "line 1: expected Ctrl or Shift, not Alt"},
        {"menu recent 0\n", "line 1: expected menu recent 1 to 4"},
        {"menu recent 5\n", "line 1: expected menu recent 1 to 4"},
        {"menu recent first\n", "line 1: expected menu recent 1 to 4"},
        {"menu recent\n", "line 1: expected menu about|readme"},
        {"option interpolate\n", "line 1: expected option interpolate on|off"},
        {"option interpolate yes\n", "line 1: expected option interpolate on|off"},
        {"option smooth on\n", "line 1: expected option interpolate on|off"},
        {"key Q\nrecover yes\n", "line 2: recover only at the top of the script"},
        {"recover\n", "line 1: expected recover yes|no|cancel"},
        {"recover ok\n", "line 1: expected recover yes|no|cancel"},
        {"recover yes no\n", "line 1: expected recover yes|no|cancel"},
        {"kill 9\n", "line 1: expected kill"},
    };
    for (const BadLine& c : cases) {
        // A fresh Script and error for each case, so nothing carries over from the previous case.
        Script script;
        std::string error;
        EXPECT_FALSE(parseScript(c.script, script, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(ScriptParse, ReadsEveryKindOfLine)
{
    Script script;
    std::string error;
    // Fifteen lines give twelve commands. The comment and both size lines make none, the later
    // size replaces the earlier, and the size line ending in CRLF is still read.
    const char* text =
        "# replay\n"
        "size 300 200\r\n"
        "size 320 240\n"
        "key VK_BACK repeat\n"
        "key VK_BACK\n"
        "key VK_NUMPAD7\n"
        "key 9\n"
        "move 319 239\n"
        "dleft 1 2\n"
        "answer yes no ok\n"
        "open /tmp/a b.jpg  \n"
        "open\n"
        "expose\n"
        "resize 10 10\n"
        "dmiddle 9 9\n";
    ASSERT_TRUE(parseScript(text, script, error)) << error;
    EXPECT_EQ(script.width, 320);
    EXPECT_EQ(script.height, 240);
    const auto& c = script.commands;
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].a, 0x08);
    // The repeat word changes only b, from 0x000E to 0x400E; a holds the key code, 0x08 for
    // VK_BACK.
    EXPECT_EQ(c[0].b, 0x400E);
    EXPECT_EQ(c[1].b, 0x000E);
    EXPECT_EQ(c[2].a, 0x67);
    // A bare digit names its own character code and leaves b at 0.
    EXPECT_EQ(c[3].a, '9');
    EXPECT_EQ(c[3].b, 0);
    EXPECT_EQ(c[5].kind, ScriptCommand::DoubleLeft);
    // Answers keep script order; 6, 7 and 1 are the standard IDYES, IDNO and IDOK.
    EXPECT_EQ(c[6].answers, (std::vector<int>{6, 7, 1}));
    // The path is the rest of the line, with inner and trailing spaces kept; a bare open gives an
    // empty path.
    EXPECT_EQ(c[7].text, "/tmp/a b.jpg  ");
    EXPECT_EQ(c[8].text, "");
    EXPECT_EQ(c[10].kind, ScriptCommand::Resize);
    // line holds the source line number, 15 for the closing dmiddle line.
    EXPECT_EQ(c[11].line, 15);
}

// The recovery answer sits at the top with the size; without it the
// questions take Cancel.
TEST(ScriptParse, ReadsTheRecoveryAnswerAndKill)
{
    struct Case {
        const char* script;
        int answer;
    };
    // A later recover line replaces an earlier one, and size lines may stand on either side of it;
    // in each case the only command is the kill.
    const Case cases[] = {
        {"key Q\n", IDCANCEL},
        {"recover yes\nkill\n", IDYES},
        {"size 20 20\n# answer\nrecover no\nsize 30 30\nkill\n", IDNO},
        {"recover yes\nrecover cancel\nkill\n", IDCANCEL},
    };
    for (const Case& c : cases) {
        Script script;
        std::string error;
        ASSERT_TRUE(parseScript(c.script, script, error)) << c.script << error;
        EXPECT_EQ(script.recoveryAnswer, c.answer) << c.script;
        ASSERT_EQ(script.commands.size(), 1u) << c.script;
    }
    Script script;
    std::string error;
    ASSERT_TRUE(parseScript("recover no\nkill\n", script, error));
    EXPECT_EQ(script.commands[0].kind, ScriptCommand::Kill);
    EXPECT_EQ(script.commands[0].line, 2);
}

TEST(ScriptParse, KnowsTheKeyNames)
{
    EXPECT_EQ(virtualKeyOf("A"), 0x41);
    EXPECT_EQ(virtualKeyOf("0"), 0x30);
    EXPECT_EQ(virtualKeyOf("VK_CLEAR"), 0x0C);
    EXPECT_EQ(virtualKeyOf("VK_PRIOR"), 0x21);
    EXPECT_EQ(virtualKeyOf("VK_DOWN"), 0x28);
    EXPECT_EQ(virtualKeyOf("VK_DELETE"), 0x2E);
    EXPECT_EQ(virtualKeyOf("VK_DIVIDE"), 0x6F);
    EXPECT_EQ(virtualKeyOf("VK_NUMPAD0"), 0x60);
    EXPECT_EQ(virtualKeyOf("VK_NUMPAD10"), -1);
    EXPECT_EQ(virtualKeyOf("a"), -1);
}

TEST(ScriptParse, ReadsWheelLines)
{
    Script script;
    std::string error;
    // Steps keep their sign. Ctrl or Shift becomes MK_CONTROL or MK_SHIFT in keys, and no modifier
    // leaves keys at 0.
    ASSERT_TRUE(parseScript("wheel 10 20 3\nwheel 0 0 -100 Ctrl\nwheel 799 599 1 Shift\n", script, error)) << error;
    const auto& c = script.commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Wheel);
    EXPECT_EQ(c[0].a, 10);
    EXPECT_EQ(c[0].b, 20);
    EXPECT_EQ(c[0].steps, 3);
    EXPECT_EQ(c[0].keys, 0u);
    EXPECT_EQ(c[1].steps, -100);
    EXPECT_EQ(c[1].keys, MK_CONTROL);
    EXPECT_EQ(c[2].keys, MK_SHIFT);
}

TEST(ScriptParse, OptionLinesStandBesideSizeOrAnywhereLater)
{
    Script script;
    std::string error;
    // The option before size does not make size late; it becomes command 0, with on stored as 1 in
    // a and off as 0.
    ASSERT_TRUE(parseScript("option interpolate on\nsize 64 48\nkey Q\noption interpolate off\n", script, error))
        << error;
    EXPECT_EQ(script.width, 64);
    const auto& c = script.commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Option);
    EXPECT_EQ(c[0].a, 1);
    EXPECT_EQ(c[2].kind, ScriptCommand::Option);
    EXPECT_EQ(c[2].a, 0);
}

TEST(ScriptParse, ReadsRecentEntries)
{
    Script script;
    std::string error;
    // The entry number is kept in a; 1 and 4 are the ends of the allowed range.
    ASSERT_TRUE(parseScript("menu recent 1\nmenu recent 4\n", script, error)) << error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, ScriptCommand::Recent);
    EXPECT_EQ(script.commands[0].a, 1);
    EXPECT_EQ(script.commands[1].a, 4);
}

} // namespace
