#pragma once
#include <Qt>

#include "platform/virtual_keys.h"

// Returns the Windows virtual-key code of a Qt key press, 0 for keys the view
// is never given. xkbKeycode is the X keyboard's keycode (0 when unknown): the
// main keyboard's digit row is told by position, so Shift+8 is still '8'.
unsigned windowsKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, unsigned xkbKeycode);

