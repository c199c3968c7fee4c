/*
 * Reports the Caps, Num and Scroll Lock states. When built with XKB support on an X11 display, it
 * reads the server's keyboard indicators. Otherwise it falls back to the native modifier bits of
 * the last key event.
 */
#include "platform/qt/lock_keys.h"

#include <QGuiApplication>

#ifdef OCHRE_WITH_XKB
#include <X11/XKBlib.h>
#endif

namespace {

#ifdef OCHRE_WITH_XKB
bool indicatorOn(Display* display, const char* name)
{
    // The atom is looked up without being created; a missing atom or a failed query reads as off.
    Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}

bool askServer(LockKeyState& state)
{
    // With no application, or when not running on X11, there is no display, and the caller falls
    // back to the modifier bits.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    state.caps = indicatorOn(display, "Caps Lock");
    state.num = indicatorOn(display, "Num Lock");
    state.scroll = indicatorOn(display, "Scroll Lock");
    return true;
}
#else
bool askServer(LockKeyState&)
{
    return false;
}
#endif

} // namespace

LockKeyState lockKeyState(quint32 nativeModifiers)
{
    // Zero-initialised, so the fallback reports Scroll Lock as off.
    LockKeyState state{};
    if (askServer(state))
        return state;
    state.caps = (nativeModifiers & NATIVE_CAPS_LOCK) != 0;
    state.num = (nativeModifiers & NATIVE_NUM_LOCK) != 0;
    return state;
}
