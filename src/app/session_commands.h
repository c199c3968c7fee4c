#pragma once
#include <string>

// Save (Ctrl+S): writes the work to its session file, through Save As when
// it has none. Returns whether the work was saved.
bool saveWork();

// Save As: asks for a session file, proposing NAME.ochrelab beside the
// image, and writes the work there. Returns whether the work was saved.
bool saveWorkAs();

// Before modified work would be thrown away (closing the window, opening
// another image or session): asks whether to save it. Returns whether the
// caller may go on: Yes and the save done, or No; not after Cancel or a save
// that did not happen.
bool settleUnsavedWork();

// Returns whether a path names a session file (by its extension).
bool isSessionPath(const std::string& path);

// Opens the session file at path: its image (or held picture), then its
// work and viewing state. A session that is refused, or whose image is
// refused or not chosen, leaves everything as it was. Returns whether it
// was opened.
bool openSession(const std::string& path);
