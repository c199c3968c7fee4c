#pragma once

// Auto-repeated Backspace presses counted on long traced polygons, 0 to 200.
extern int backspaceRepeat;

// Flags of an auto-repeated Backspace with nothing else set: the key was
// already down (bit 14) and the scan code is the Backspace key's (14).
constexpr unsigned BACKSPACE_REPEAT_FLAGS = 0x400E;

// Returns how many vertices a Backspace with these key flags takes back from
// a traced polygon of c >= 2 vertices, and updates backspaceRepeat.
int backspaceStep(int c, unsigned flags);
