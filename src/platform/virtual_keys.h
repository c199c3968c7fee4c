#pragma once

// Windows virtual-key codes the view's key interpreter knows; both backends
// deliver keys with these codes and flags.
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_CLEAR = 0x0C;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_NUMPAD0 = 0x60;
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DIVIDE = 0x6F;

// Scan code Windows reports for Backspace, and the key-flags bit of a key
// that was already down.
constexpr unsigned VK_BACK_SCAN_CODE = 14;
constexpr unsigned KEY_REPEAT_FLAG = 0x4000;

// Returns the key flags of a key-down: the scan code in bits 0-7 (Backspace
// only) and the auto-repeat bit.
constexpr unsigned keyFlagsOf(unsigned vk, bool autoRepeat)
{
    return (vk == VK_BACK ? VK_BACK_SCAN_CODE : 0) | (autoRepeat ? KEY_REPEAT_FLAG : 0);
}

// Key codes of the frame's accelerators that the view never receives.
constexpr unsigned VK_F6 = 0x75;

// Modifier keys held with a key press, as the accelerator table names them.
constexpr unsigned MOD_SHIFT = 1;
constexpr unsigned MOD_CTRL = 2;
constexpr unsigned MOD_ALT = 4;
