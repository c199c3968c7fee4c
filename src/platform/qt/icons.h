#pragma once
#include <QIcon>
#include <QPixmap>

// Returns the 16 x 15 toolbar picture of a command (empty for a command
// without one).
QIcon toolbarIcon(int command);

// Returns the program's icon drawn at size x size pixels.
QPixmap programIcon(int size);
