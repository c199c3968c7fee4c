#pragma once

#include "platform/virtual_keys.h"

// The key-down handler: the program's command interpreter. Ends by setting
// PendingViewKey and invalidating the view where the key asks for a redraw.
void interpretKey(unsigned key, unsigned flags);

// Whether key is one of the two codes of a command (a letter and its
// keypad or navigation twin).
inline bool isKey(unsigned key, unsigned a, unsigned b)
{
    return key == a || key == b;
}

// Ends a key press with a redraw for the given view request.
void requestRedraw(int viewKey);

// Ends a key press with a redraw that keeps the pending view request.
void redrawKeepingRequest();
