// Writes small valid session files as the seeds of the session reader's
// fuzzer: an empty work, one with regions and polygons, one holding its
// picture, and an autosave naming its session file.
#include <cstdio>
#include <string>

#include "session/session_file.h"

namespace {

// Builds a width by height work with every part flagged, one cycle entry set, a single polygon
// start and one tile covering the whole picture with all labels 0; for 4 by 3 that is 12 zero
// labels.
SessionContents work(int width, int height)
{
    SessionContents c;
    c.programVersion = "seed";
    c.image = {"p.bmp", "/seed/p.bmp", 100, "00", width, height};
    c.work.parts = WORK_ALL;
    c.work.width = width;
    c.work.height = height;
    c.work.cycle = {1, 0, 0, 0, 0, 0, 0};
    c.work.polygonStarts = {0};
    LabelTile whole;
    whole.area = {0, 0, width, height};
    whole.labels.assign(static_cast<size_t>(width) * height, 0);
    c.work.tiles.push_back(whole);
    return c;
}

// Encodes first and returns false when encoding returns non-zero, the file cannot be opened, fewer
// bytes are written than encoded, or closing fails; fclose still runs after a short write.
bool write(const std::string& path, const SessionContents& c)
{
    std::string bytes;
    if (encodeSession(c, bytes) != 0)
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return f && std::fclose(f) == 0 && ok;
}

} // namespace

// Takes the output folder as its only argument: returns 2 on wrong usage, 1 when any seed fails
// and 0 when all four are written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_session_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    SessionContents empty = work(4, 3);
    SessionContents painted = work(8, 6);
    painted.work.cycle.currentRegion = 3;
    painted.work.entries = {{1, {1, 2, 3, 0, 4}}, {2, {9, 9, 9, 0, 10}}};
    // The plane is 8 labels wide, so cells 5 and 6 are both in the top row.
    painted.work.tiles[0].labels[5] = 1;
    painted.work.tiles[0].labels[6] = 2;
    painted.work.polygonStarts = {0, 3};
    painted.work.vertices = {{0, 0}, {32, 0}, {32, 32}};
    painted.work.areas = {2.0};
    painted.work.perimeters = {6.8};
    SessionContents held = work(3, 2);
    // Six values, one for each pixel of the 3 by 2 work.
    held.plane.assign(6, 0x40302010u);
    SessionContents autosave = painted;
    autosave.sessionFile = "/seed/w.ochrelab";
    // The && chain stops at the first failed write, so later seeds are then not written.
    bool ok = write(dir + "/empty.ochrelab", empty) && write(dir + "/painted.ochrelab", painted) &&
              write(dir + "/held.ochrelab", held) && write(dir + "/autosave.ochrelab", autosave);
    return ok ? 0 : 1;
}
