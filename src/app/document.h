#pragma once
#include <cstddef>
#include <string>

#include "session/session_file.h"

// The work as a document: the session file it was saved to or opened from,
// whether it has changed since, and the image file it was made on as that
// file was when it was read.
struct Document {
    std::string sessionPath;
    bool modified = false;
    SessionImage image;
    // The working picture is not the image file's: cropped, brightened,
    // joined, or clipped to the stores when it was read.
    bool pictureDiffers = false;
    // Where the history stood when the work was saved or opened; no
    // position of the history matches once the picture changed.
    size_t savedPosition = 0;
};

extern Document gDocument;

// The work changed: a label, a finished region, a corrected level, a
// polygon, the erasing of paint or polygons, or an image operation kept.
void noteWorkChanged();

// A step was undone or redone: back where the work was saved or opened, it
// is unmodified again.
void noteHistoryMoved();

// The working picture became one that no file holds; the steps before it no
// longer fit it.
void notePictureChanged();

// An image file was read into the work: remembers its absolute path, size,
// hash and size in pixels, and whether it was clipped; the work starts
// unsaved and unmodified.
void noteImageRead(const char* path, bool clipped);

// The work was saved to, or opened from, the session file at path.
void noteWorkSaved(const std::string& path);

// Returns the absolute form of a path, relative ones taken from the current
// directory.
std::string absolutePath(const std::string& path);
