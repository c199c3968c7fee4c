#pragma once

class QWidget;

// For the GUI test: when OCHRE_DUMP_FRAMEBUFFER names a file, each SIGUSR1
// writes the view's pixels as they are on the screen to that file as a
// 24-bit BMP (written beside it, then renamed, so a reader never sees half a
// file). Does nothing when the variable is unset.
void installViewDump(QWidget* view);
