#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "imageops/image_fixture.h"
#include "support/test_support.h"

// Works built by script lines on images written first, shared by the tests
// that carry a work from one run of the program to another.

inline const std::string SCRIPT_SIZE = "size 200 150\n";
inline const char* const RESULT_SUFFIXES[] = {"_OutlineSum.txt", "_PaintSum.txt", "_A.bmp"};
inline const std::string WRITE_RESULTS = "answer yes\nkey S\n";

// `post` brings the work to Idle for 'S' (empty where it ends there).
struct ScriptWork {
    const char* name;
    const char* image; // the image the result files are named after
    std::string lines;
    std::string post;
};

// One finished region from Idle: sampled at (x, y), painted from there to
// (x2, y2); the colour search of the next region follows.
inline std::string regionAt(int x, int y, int x2, int y2)
{
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nkey Q\nmove " + std::to_string(x + 1) + " " +
           std::to_string(y) + "\nkey W\nmove " + std::to_string(x2) + " " + std::to_string(y2) +
           "\nkey Q\nanswer yes\nkey Q\n";
}

inline const ScriptWork SCRIPT_WORKS[] = {
    {"empty", "pic", "open pic.bmp\n", ""},
    {"regions at several levels, a repair and hidden paint", "pic",
     "open pic.bmp\n"
     // Region 1 at level 2, region 2 at level 1.
     "move 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey 9\nkey 9\nkey Q\nanswer yes\nkey Q\n"
     "move 100 80\nkey W\nmove 110 85\nkey 9\nkey Q\nanswer yes\nkey Q\n"
     // Region 3 samples region 1's colour: repair it, back to region 3.
     "key 1\nmove 65 52\nanswer yes\nkey W\nmove 66 52\nkey W\nmove 80 60\nkey Q\nanswer yes\nkey Q\n"
     "key Q\nkey V\n",
     ""},
    {"a region left with its colour locked", "pic",
     "open pic.bmp\nmove 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey 9\nkey Q\n",
     "answer yes\nkey Q\nkey Q\n"},
    {"polygons by clicks and by tracing", "pic",
     "open pic.bmp\nleft 20 20\nleft 80 20\nleft 80 70\nright 20 70\n"
     "dleft 100 100\nmove 110 100\nmove 120 110\nmove 105 125\nright 100 115\n",
     ""},
    {"a crop", "framed",
     "open framed.bmp\nanswer yes\nkey M\n" + regionAt(60, 50, 75, 60) + "key Q\nleft 40 40\nleft 90 40\nright 90 90\n",
     ""},
    {"a join", "b",
     "open a.bmp\nopen b.bmp\nanswer yes\nkey P\n" + regionAt(50, 40, 60, 70) + "key Q\n", ""},
};

// Writes the images the works open into dir.
inline void writeWorkImages(const std::string& dir)
{
    writeFile(dir + "/pic.bmp", bmp24(120, 90, busy));
    writeFile(dir + "/framed.bmp", bmp24(120, 90, framed(120, 90, 5, 0xFFFFFF)));
    writeFile(dir + "/a.bmp", bmp24(40, 30, oldPixel));
    writeFile(dir + "/b.bmp", bmp24(40, 20, newStartingWithOldRow(29)));
}

// Reads the three result files of image in dir, and deletes them.
inline std::vector<std::vector<uint8_t>> takeResults(const std::string& dir, const char* image)
{
    std::vector<std::vector<uint8_t>> files;
    for (const char* suffix : RESULT_SUFFIXES) {
        std::string path = dir + "/" + image + suffix;
        files.push_back(readFile(path));
        std::filesystem::remove(path);
    }
    return files;
}
