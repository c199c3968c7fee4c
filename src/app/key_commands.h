#pragma once

// Virtual-key codes the interpreter knows.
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
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DIVIDE = 0x6F;

constexpr int MAX_ZOOM_LEVEL = 4;
constexpr int MIN_ZOOM_LEVEL = -4;

// The key-down handler: the program's command interpreter. Ends by setting
// PendingViewKey and invalidating the view where the key asks for a redraw.
void interpretKey(unsigned key, unsigned flags);

// Ends a key press with a redraw for the given view request.
void requestRedraw(int viewKey);

// Ends a key press with a redraw that keeps the pending view request.
void redrawKeepingRequest();
