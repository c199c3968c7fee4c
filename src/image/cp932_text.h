#pragma once
#include <cstdio>
#include <string>

// Result codes of the result files.
constexpr int RESULT_FILE_OK = 0;
constexpr int RESULT_FILE_CANNOT_CREATE = -1;
constexpr int RESULT_FILE_WRITE_FAILED = -2;

// A result file being written under a temporary name beside its target, so
// that an interrupted or failed write never leaves a file that looks complete.
struct ResultFile {
    std::FILE* stream = nullptr;
    std::string targetPath;
    std::string tempPath;
};

// Creates the temporary file beside path, with the permissions a file created
// at path directly would get. Returns RESULT_FILE_OK or
// RESULT_FILE_CANNOT_CREATE.
int beginResultFile(ResultFile& file, const std::string& path);

// Closes the temporary file and, when written is true and the close succeeds,
// renames it onto the target, replacing an existing file. Otherwise removes
// it. Returns RESULT_FILE_OK or RESULT_FILE_WRITE_FAILED.
int finishResultFile(ResultFile& file, bool written);

// Converts UTF-8 text to code page 932, every "\n" becoming CR LF. Returns
// false when the text holds a character the code page lacks.
bool toCp932Lines(const std::string& utf8, std::string& cp932);

// Writes UTF-8 text to path as code page 932 with CR LF line ends, through a
// temporary file. Returns RESULT_FILE_OK, RESULT_FILE_CANNOT_CREATE or
// RESULT_FILE_WRITE_FAILED.
int writeCp932TextFile(const std::string& path, const std::string& utf8);
