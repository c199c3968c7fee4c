#pragma once
#include <QApplication>

// The one application object of the frame's tests, on Qt's offscreen
// platform, with settings and runtime files in a folder of the tests' own.
QApplication& offscreenApplication();
