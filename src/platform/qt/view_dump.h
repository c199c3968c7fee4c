#pragma once

class CMainFrame;

// For the GUI tests: when OCHRE_DUMP_FRAMEBUFFER names a file, each SIGUSR1
// writes the view's pixels as they are on the screen to that file as a
// 24-bit BMP, and the frame's state to that name with ".txt" added: the
// line "title TEXT", a line "pane TEXT" for each pane of the status bar
// (the status line, then CAP, NUM and SCRL, blank while off), then
// "menu ID on|off" for every menu item and "toolbar ID on|off" for every
// toolbar button, in their order.
// When OCHRE_DUMP_SCREEN names a file too, the whole screen goes there as a
// PNG picture. Each file is written beside its place, then renamed, so a
// reader never sees half a file; the BMP comes last. Does nothing when
// OCHRE_DUMP_FRAMEBUFFER is unset.
void installViewDump(CMainFrame* frame);
