#pragma once
#include <string>

// Converts UTF-8 text to code page 932, every "\n" becoming CR LF. Returns
// false when the text holds a character the code page lacks.
bool toCp932Lines(const std::string& utf8, std::string& cp932);

// Writes UTF-8 text to path as code page 932 with CR LF line ends, through an
// AtomicFile. Returns 0, ATOMIC_FILE_CANNOT_CREATE or
// ATOMIC_FILE_WRITE_FAILED.
int writeCp932TextFile(const std::string& path, const std::string& utf8);
