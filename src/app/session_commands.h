#pragma once
#include <string>

#include "session/session_file.h"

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
// refused or not chosen, leaves everything as it was. An autosave opened to
// recover its work (recovered) leaves the work modified, belonging to the
// session file the autosave names. Returns whether it was opened.
bool openSession(const std::string& path, bool recovered = false);

// Returns the work as the session file at sessionPath holds it: the image
// reference (its relative path from that file's folder), the viewing state,
// the regions, the polygons and, where the picture is no file's and
// withPicture is set, the picture; the labels stay in the store (no tiles).
SessionContents currentSession(const std::string& sessionPath, bool withPicture = true);
