#pragma once

// The parts of the key interpreter that belong to each subsystem. Each is
// called with every key press that may concern it and settles the press
// through the mode machine.

// Backspace: takes back polygon vertices in PolygonLine and PolygonTrace;
// ignored in every other mode.
void interpretBackspace(unsigned flags);

// 'S' in Idle: asks, then writes the three result files.
void writeResultsCommand();

// 'C' in Idle: asks, then discards every polygon.
void clearPolygonsCommand();

// The measurement engine's keys ('D', 'V'/keypad +, 'Q'/keypad /,
// 'W'/keypad *, 'E'/keypad -, 'T', 'Y', 'U', '9'/Insert, '0'/Delete,
// '1'/Home, '2'/End). Returns true when the key is one of them, whether or
// not it was accepted in the current state.
bool interpretMeasureKey(unsigned key);

// 'M', 'L' and 'P' behind the image-operation gate. Returns true when the key
// is one of them.
bool interpretImageOperationKey(unsigned key);

// Samples the brush window at the cursor into the current region's colour
// and moves the sampling marker there; the previous marker is restored first
// when markerOnScreen. Returns 0, or SAMPLING_WINDOW_EMPTY with nothing
// changed.
int sampleAtCursor(bool markerOnScreen);

// One stamp of the brush of a brush mode (Painting, EraseAnyPaint,
// EraseFreshPaint) at the cursor, recomposed and framed on the view; with
// the continuous brush on, stamps along the way from the previous stamp.
void stampAtCursor(int mode);
