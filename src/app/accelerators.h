#pragma once

// Where a key press with modifiers goes: a command of the frame when the
// combination is in the accelerator table (whatever the command's state),
// else the view as the plain key when only Ctrl or Shift is held, else
// nowhere (Alt combinations outside the table).
constexpr int KEY_TO_VIEW = 0;
constexpr int KEY_TO_NOTHING = -1;

// Returns the command number of a combination of the table, KEY_TO_VIEW or
// KEY_TO_NOTHING. vk is the Windows virtual-key code, modifiers MOD_ bits.
int routeKeyPress(unsigned vk, unsigned modifiers);
