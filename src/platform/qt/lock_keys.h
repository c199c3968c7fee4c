#pragma once
#include <QtGlobal>

struct LockKeyState {
    bool caps;
    bool num;
    bool scroll;
};

// X's native modifier bits of Caps Lock and Num Lock in a key event.
constexpr quint32 NATIVE_CAPS_LOCK = 0x2;
constexpr quint32 NATIVE_NUM_LOCK = 0x10;

// Returns the lock keys' state: the keyboard's indicators where the X server
// can be asked, else Caps Lock and Num Lock from the native modifiers of the
// last key event (Scroll Lock is then shown as off: no modifier carries it).
LockKeyState lockKeyState(quint32 nativeModifiers);
