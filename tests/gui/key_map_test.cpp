/*
 * Checks the Qt backend's key and text helpers. windowsKeyOf turns a Qt key, its modifiers and the
 * X keycode into a Windows virtual-key code, and keyFlagsOf builds the flag word sent with it. The
 * remaining helpers build a file-dialog filter and escape window titles around Qt's "[*]" marker.
 */
#include <gtest/gtest.h>

#include "app/ochrelab_view.h"
#include "platform/qt/key_map.h"
#include "platform/qt/qt_backend.h"

namespace {

// One key press as Qt reports it, the X keycode behind it and the virtual key expected, where 0
// means the key is not passed on.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    unsigned xkbKeycode;
    unsigned vk;
};

// X keycodes of a standard PC keyboard: the digit row is 10 ('1') to 19
// ('0'), '-' 20, '/' 61, the keypad's '*' 63, '-' 82, '+' 86, '/' 106, '5' 84.
const KeyCase KEY_CASES[] = {
    {"letter", Qt::Key_Q, Qt::NoModifier, 24, 'Q'},
    {"shifted letter stays the letter", Qt::Key_Q, Qt::ShiftModifier, 24, 'Q'},
    {"letter with Ctrl", Qt::Key_W, Qt::ControlModifier, 25, 'W'},
    {"digit row", Qt::Key_8, Qt::NoModifier, 17, '8'},
    {"digit row zero", Qt::Key_0, Qt::NoModifier, 19, '0'},
    {"shifted digit row is the digit", Qt::Key_Asterisk, Qt::ShiftModifier, 17, '8'},
    {"digit with unknown keycode", Qt::Key_1, Qt::NoModifier, 0, '1'},
    {"keypad divide", Qt::Key_Slash, Qt::KeypadModifier, 106, 0x6F},
    {"keypad multiply", Qt::Key_Asterisk, Qt::KeypadModifier, 63, 0x6A},
    {"keypad subtract", Qt::Key_Minus, Qt::KeypadModifier, 82, 0x6D},
    {"keypad add", Qt::Key_Plus, Qt::KeypadModifier, 86, 0x6B},
    {"main keyboard minus is not subtract", Qt::Key_Minus, Qt::NoModifier, 20, 0},
    {"main keyboard slash is not divide", Qt::Key_Slash, Qt::NoModifier, 61, 0},
    {"keypad 0 with NumLock", Qt::Key_0, Qt::KeypadModifier, 90, 0x60},
    {"keypad 5 with NumLock", Qt::Key_5, Qt::KeypadModifier, 84, 0x65},
    {"keypad 9 with NumLock", Qt::Key_9, Qt::KeypadModifier, 81, 0x69},
    {"keypad 5 without NumLock", Qt::Key_Clear, Qt::KeypadModifier, 84, 0x0C},
    {"keypad End without NumLock", Qt::Key_End, Qt::KeypadModifier, 87, 0x23},
    {"keypad Insert without NumLock", Qt::Key_Insert, Qt::KeypadModifier, 90, 0x2D},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 22, 0x08},
    {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 112, 0x21},
    {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 117, 0x22},
    {"Home", Qt::Key_Home, Qt::NoModifier, 110, 0x24},
    {"Left", Qt::Key_Left, Qt::NoModifier, 113, 0x25},
    {"Up", Qt::Key_Up, Qt::NoModifier, 111, 0x26},
    {"Right", Qt::Key_Right, Qt::NoModifier, 114, 0x27},
    {"Down", Qt::Key_Down, Qt::NoModifier, 116, 0x28},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 119, 0x2E},
    {"function key is not given", Qt::Key_F1, Qt::NoModifier, 67, 0},
    {"Shift alone is not given", Qt::Key_Shift, Qt::ShiftModifier, 50, 0},
};

TEST(KeyMap, QtKeysBecomeWindowsVirtualKeys)
{
    // The keycode settles what Qt's key cannot: Shift+8 arrives as Key_Asterisk, yet keycode 17
    // gives '8', and '-' or '/' give the keypad codes only with KeypadModifier. With keycode 0 the
    // Qt key itself is used, and without NumLock the keypad's Clear, End or Insert map like those
    // keys.
    for (const KeyCase& c : KEY_CASES)
        EXPECT_EQ(windowsKeyOf(c.qtKey, c.modifiers, c.xkbKeycode), c.vk) << c.name;
}

TEST(KeyMap, FlagsCarryBackspaceScanCodeAndRepeatBit)
{
    // Backspace carries its scan code 0x0E in the low byte; a repeat sets bit 14, 0x4000, for any
    // key.
    EXPECT_EQ(keyFlagsOf(0x08, false), 0x000Eu);
    EXPECT_EQ(keyFlagsOf(0x08, true), 0x400Eu);
    EXPECT_EQ(keyFlagsOf('Q', false), 0x0000u);
    EXPECT_EQ(keyFlagsOf('Q', true), 0x4000u);
}

TEST(QtBackendTexts, OpenDialogFilterListsEveryPatternOnce)
{
    // The label is followed by its patterns in parentheses, separated by spaces.
    EXPECT_EQ(qtFileFilter(OPEN_FILTER_TEXT, OPEN_FILTER_PATTERN),
              "画像ファイル (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.tif *.TIF *.tiff *.TIFF *.png *.PNG)");
    EXPECT_EQ(qtFileFilter("Bitmaps", "*.bmp"), "Bitmaps (*.bmp)");
}

TEST(QtBackendTexts, TitleKeepsBracketedStarLiteral)
{
    EXPECT_EQ(literalWindowTitle("面積集計 - Ochrelab : Sample.jpg"), "面積集計 - Ochrelab : Sample.jpg");
    // Qt shows "[*]" in a title as the modified marker, so each literal one is doubled; a doubled
    // pair reads back as one.
    EXPECT_EQ(literalWindowTitle("面積集計 - Ochrelab : a[*]b.jpg"), "面積集計 - Ochrelab : a[*][*]b.jpg");
    EXPECT_EQ(literalWindowTitle("[*][*]"), "[*][*][*][*]");
    // The program's title gets the modified marker's place at its end, and
    // reads back as it was set.
    EXPECT_EQ(markedWindowTitle("a[*]b"), "a[*][*]b[*]");
    // Unmodified, the appended marker vanishes and the doubled pair shows as "[*]"; modified, the
    // marker shows as "*".
    EXPECT_EQ(shownWindowTitle(markedWindowTitle("a[*]b"), false), "a[*]b");
    EXPECT_EQ(shownWindowTitle(markedWindowTitle("a[*]b"), true), "a[*]b*");
}

} // namespace
