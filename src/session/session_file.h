#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "work/work_state.h"

// The session file NAME.ochrelab: the operator's work as a document, a ZIP
// container that ordinary tools can inspect. It holds manifest.json (format,
// versions, the image reference, the region-cycle fields, PolygonScale and
// the viewing state), regions.json (every region entry not in its reset
// state), polygons.zst (starts and vertices as little-endian 32-bit values,
// one zstd frame), labels.zst (width x height little-endian 16-bit labels,
// one zstd frame, stored without further ZIP compression) and, where the
// working picture is not the referenced file's, plane.zst (the colour quads).
// An autosave is a session file whose manifest may also name the session file
// its work belongs to.

constexpr const char* SESSION_FORMAT_NAME = "ochrelab-session";
constexpr int SESSION_FORMAT_MAJOR = 1;
constexpr int SESSION_FORMAT_MINOR = 1;
constexpr const char* SESSION_EXTENSION = ".ochrelab";

// Refusals of the session reader and writer.
constexpr int SESSION_CANNOT_OPEN = -1;     // the file cannot be read
constexpr int SESSION_NOT_A_SESSION = -2;   // not a ZIP, or no manifest of this format
constexpr int SESSION_NEWER_VERSION = -3;   // a major version this program does not know
constexpr int SESSION_DAMAGED = -4;         // a bad entry, frame, shape or size
constexpr int SESSION_OUT_OF_RANGE = -5;    // a number outside what the work can hold
constexpr int SESSION_CANNOT_WRITE = -6;    // the file could not be written

// The image a work was made on, as it was when it was read.
struct SessionImage {
    std::string relativePath; // from the session file's folder; tried first
    std::string absolutePath;
    int64_t fileSize = 0;
    std::string sha256; // 64 lower-case hex digits
    int width = 0;
    int height = 0;
};

// The viewing state a reopened work is shown with.
struct SessionView {
    int zoomLevel = 0;
    int centreX = 0;
    int centreY = 0;
    int paintColourMode = 0;
    int previewOn = 0;
    int brushSizeStep = 7;
};

struct SessionContents {
    std::string programVersion;
    SessionImage image;
    SessionView view;
    // WORK_ALL, its labels one tile covering the whole image; when writing,
    // a snapshot without tiles has its labels taken straight from the store.
    WorkSnapshot work;
    // The working picture's colour quads, image.width x image.height row by
    // row, when it is not the referenced file's picture; else empty.
    std::vector<uint32_t> plane;
    // In an autosave: the session file the work was last saved to or opened
    // from; empty when it has none, and in every session file.
    std::string sessionFile;
};

// Writes the session file at path, replacing an earlier one only once the
// new one is complete. Returns 0 or SESSION_CANNOT_WRITE.
int writeSessionFile(const std::string& path, const SessionContents& contents);

// Encodes a session file into bytes. Returns 0.
int encodeSession(const SessionContents& contents, std::string& bytes);

// Reads the session file at path. Returns 0, or a refusal with reason set
// to one line for the operator saying why; contents is then unspecified.
int readSessionFile(const std::string& path, SessionContents& contents, std::string& reason);

// Decodes session bytes, checking every size before anything is allocated
// and every number against the work's limits. Returns 0 or a refusal with
// reason set.
int decodeSession(const uint8_t* data, size_t size, SessionContents& contents, std::string& reason);

// Sets sha256 to the SHA-256 of the file at path in lower-case hex and size
// to its length. Returns 0, or SESSION_CANNOT_OPEN.
int hashImageFile(const std::string& path, int64_t& size, std::string& sha256);
