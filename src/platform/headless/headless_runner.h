#pragma once

// Runs `ochrelab --script FILE [--shot OUT.bmp]`: replays the script through
// the view's handlers with no display. Returns the process exit status:
// 0 success, 1 unreadable script or unwritable shot, 2 a script line that
// cannot be understood, 3 answers that do not fit the boxes; a kill line
// ends the process itself with 137.
int runHeadless(int argc, char** argv);
