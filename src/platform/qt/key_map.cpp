#include "platform/qt/key_map.h"

namespace {

// X keycodes of the main keyboard's digit row, '1' to '9' then '0'.
constexpr unsigned XKB_KEYCODE_DIGIT1 = 10;
constexpr unsigned XKB_KEYCODE_DIGIT0 = 19;

struct KeyPair {
    int qtKey;
    unsigned vk;
};

// Keys that read the same on the keypad (NumLock off) and the main keyboard.
constexpr KeyPair NAVIGATION_KEYS[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Clear, VK_CLEAR},   {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},      {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},      {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
};

// The keypad's operator keys; the main keyboard's have other codes the view
// does not use.
constexpr KeyPair KEYPAD_OPERATORS[] = {
    {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Plus, VK_ADD},
};

} // namespace

unsigned windowsKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, unsigned xkbKeycode)
{
    bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<unsigned>(qtKey - Qt::Key_0);
    if (keypad)
        for (const KeyPair& k : KEYPAD_OPERATORS)
            if (k.qtKey == qtKey)
                return k.vk;
    for (const KeyPair& k : NAVIGATION_KEYS)
        if (k.qtKey == qtKey)
            return k.vk;
    if (keypad)
        return 0;
    if (xkbKeycode >= XKB_KEYCODE_DIGIT1 && xkbKeycode <= XKB_KEYCODE_DIGIT0)
        return xkbKeycode == XKB_KEYCODE_DIGIT0 ? '0' : '1' + (xkbKeycode - XKB_KEYCODE_DIGIT1);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + static_cast<unsigned>(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + static_cast<unsigned>(qtKey - Qt::Key_A);
    return 0;
}
