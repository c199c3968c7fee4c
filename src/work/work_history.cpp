/*
 * Records the operator's undoable steps and plays them back. Each note call copies state that is
 * about to change into the open step: each label tile at its first touch (or one whole plane when
 * the first change covers the image), region entries, the region-cycle fields and polygons.
 * endStep files the step in done and hands its before copies to the Packer thread, which
 * zstd-packs them; tileMutex guards each copy's switch from raw to packed. The first undo of a
 * step captures its after side while restoring the before side, then queues that side for packing
 * too; redo only replays.
 */
#include "work/work_history.h"

#include <zstd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "image/image_store.h"
#include "image/pixel_block.h"
#include "measure/region_table.h"
#include "outline/polygon.h"

namespace {

// The grid spans the largest image, so a tile index is row * TILE_COLUMNS + column whatever the
// current image's size.
constexpr int TILE = LABEL_TILE_SIZE;
constexpr int TILE_COLUMNS = (MAX_IMAGE_WIDTH + TILE - 1) / TILE;
constexpr int TILE_ROWS = (MAX_IMAGE_HEIGHT + TILE - 1) / TILE;
constexpr int TILE_LEVEL = 1;

// The labels of one tile: raw until the worker has packed them.
struct TileCopy {
    int index;
    // Once the worker has handled a copy, packed holds the labels and raw is empty; readers take
    // whichever is filled, under tileMutex.
    LabelPlane raw;
    std::string packed;
};

// The labels of the whole image in row order, for a step that changes them
// all: one plane instead of ten thousand tiles, packed as one frame.
struct PlaneCopy {
    PixelBlock raw;
    size_t count = 0;
    std::string packed;
};

// One region entry as the step found it and as it left it; after is filled by takeAfter on the
// step's first undo.
struct RegionCopy {
    int number;
    RegionEntry before;
    RegionEntry after;
};

// One undoable step. after is filled on the first undo, index for index with before; afterTaken
// records that this capture has happened, so later undos do not take it again.
struct Step {
    int kind = 0;
    int mode = 0;
    uint64_t serial = 0;
    std::vector<TileCopy> before;
    std::vector<TileCopy> after;
    // A step over every label keeps planes instead of tiles.
    bool whole = false;
    PlaneCopy beforePlane;
    PlaneCopy afterPlane;
    bool afterTaken = false;
    bool hasCycle = false;
    RegionCycle cycleBefore{};
    RegionCycle cycleAfter{};
    std::vector<RegionCopy> regions;
    // Polygons added by the step (closing one) or removed by it (clearing):
    // the polygons from keepCount on, as they were.
    bool hasPolygons = false;
    bool polygonsAdded = false;
    int keepCount = 0;
    WorkSnapshot polygons;
};

using StepPtr = std::shared_ptr<Step>;

// One flag per grid tile, cleared by beginStep, so a tile is copied once per step, at its first
// change, and keeps its labels from before the step.
std::vector<uint8_t> tileSeen(TILE_COLUMNS * TILE_ROWS, 0);
StepPtr openStep;
// Oldest step at the front, which is where keepWithinLimits drops from; the last undone step is at
// the back of undone.
std::deque<StepPtr> done;
std::vector<StepPtr> undone;
// Starts at 1 because historyPosition reports 0 for an empty history.
uint64_t nextSerial = 1;

// Guards the raw and packed labels of every tile copy between the UI thread
// and the packing worker.
std::mutex tileMutex;

// Tile tx, ty is index ty * TILE_COLUMNS + tx, starting at x = tx * TILE and y = ty * TILE; the
// right and bottom are cut at the image edge, so edge tiles are smaller.
Rect tileArea(int index)
{
    int x = index % TILE_COLUMNS * TILE, y = index / TILE_COLUMNS * TILE;
    return {x, y, std::min(x + TILE, std::clamp(gImageInfo.width, 0, MAX_IMAGE_WIDTH)),
            std::min(y + TILE, std::clamp(gImageInfo.height, 0, MAX_IMAGE_HEIGHT))};
}

// Copies in row order within the tile, the layout readTile and putTile expect.
TileCopy copyTile(int index)
{
    TileCopy t{index, {}, {}};
    Rect a = tileArea(index);
    t.raw.resize(static_cast<size_t>(std::max(a.right - a.left, 0)) * std::max(a.bottom - a.top, 0));
    int16_t* to = t.raw.data();
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            *to++ = WorkImage[y][x].label;
    return t;
}

// Reads a tile's labels into out, unpacking them where the worker packed
// them. Returns false when they do not fill the tile.
bool readTile(const TileCopy& t, size_t n, LabelPlane& out)
{
    static std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    out.resize(n);
    // Held so the worker cannot swap raw for packed while this reads.
    std::lock_guard<std::mutex> lock(tileMutex);
    if (!t.raw.empty()) {
        if (t.raw.size() != n)
            return false;
        std::memcpy(out.data(), t.raw.data(), n * sizeof(int16_t));
        return true;
    }
    // A frame that fails, or yields anything but exactly n labels, is refused, so a tile is never
    // put back partly.
    size_t got = ZSTD_decompressDCtx(dctx.get(), out.data(), n * sizeof(int16_t), t.packed.data(), t.packed.size());
    return !ZSTD_isError(got) && got == n * sizeof(int16_t);
}

// Puts a tile's labels back into the store; with keep, first copies what
// the store held there into keep.
void putTile(const TileCopy& t, TileCopy* keep)
{
    // Reused between calls so putting back many tiles does not allocate for each.
    static LabelPlane labels;
    Rect a = tileArea(t.index);
    size_t n = static_cast<size_t>(std::max(a.right - a.left, 0)) * std::max(a.bottom - a.top, 0);
    // On a refused tile neither the store nor keep is touched.
    if (!readTile(t, n, labels))
        return;
    if (keep != nullptr) {
        keep->index = t.index;
        keep->raw.resize(n);
    }
    const int16_t* from = labels.data();
    int16_t* kept = keep != nullptr ? keep->raw.data() : nullptr;
    // One pass both saves the store's labels into keep and writes the copy's labels over them.
    for (int y = a.top; y < a.bottom; ++y) {
        PixelCell* row = WorkImage[y];
        for (int x = a.left; x < a.right; ++x) {
            if (kept != nullptr)
                *kept++ = row[x].label;
            row[x].label = *from++;
        }
    }
}

int workWidth()
{
    return std::clamp(gImageInfo.width, 0, MAX_IMAGE_WIDTH);
}

int workHeight()
{
    return std::clamp(gImageInfo.height, 0, MAX_IMAGE_HEIGHT);
}

// Copies every label of the store into a plane.
bool copyPlane(PlaneCopy& p)
{
    const int w = workWidth(), h = workHeight();
    p.count = static_cast<size_t>(w) * h;
    // At least one label's worth is asked for; on a failed allocation noteLabelsChanging falls
    // back to tile copies.
    if (!p.raw.allocate(std::max<size_t>(p.count, 1) * sizeof(int16_t)))
        return false;
    int16_t* to = reinterpret_cast<int16_t*>(p.raw.data());
    for (int y = 0; y < h; ++y, to += w) {
        const PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x)
            to[x] = row[x].label;
    }
    return true;
}

// Puts a plane's labels back into the store, a band of rows at a time as
// they are unpacked; with keep, first copies what the store held into keep.
void putPlane(const PlaneCopy& p, PlaneCopy* keep)
{
    static std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    const int w = workWidth(), h = workHeight();
    // A plane whose label count no longer matches the current image is not put back.
    if (p.count != static_cast<size_t>(w) * h || w < 1)
        return;
    if (keep != nullptr) {
        keep->count = p.count;
        // If keep cannot be allocated the plane is still put back, just without saving the after
        // side.
        if (!keep->raw.allocate(p.count * sizeof(int16_t)))
            keep = nullptr;
    }
    int16_t* kept = keep != nullptr ? reinterpret_cast<int16_t*>(keep->raw.data()) : nullptr;
    constexpr int BAND_ROWS = 16;
    static std::vector<int16_t> band;
    // Bands of BAND_ROWS rows are unpacked into this buffer, so a packed plane never needs a
    // full-size buffer.
    band.resize(static_cast<size_t>(w) * BAND_ROWS);
    // Held throughout so the worker cannot replace the raw plane with its packed frame between
    // bands.
    std::unique_lock<std::mutex> lock(tileMutex);
    const int16_t* raw = p.raw.data() != nullptr ? reinterpret_cast<const int16_t*>(p.raw.data()) : nullptr;
    // Resetting drops any stream state left by an earlier plane that stopped partway.
    ZSTD_DCtx_reset(dctx.get(), ZSTD_reset_session_only);
    ZSTD_inBuffer in{p.packed.data(), p.packed.size(), 0};
    for (int top = 0; top < h; top += BAND_ROWS) {
        int rows = std::min(BAND_ROWS, h - top);
        size_t bytes = static_cast<size_t>(w) * rows * sizeof(int16_t);
        const int16_t* from;
        if (raw != nullptr) {
            from = raw + static_cast<size_t>(top) * w;
        } else {
            ZSTD_outBuffer out{band.data(), bytes, 0};
            while (out.pos < out.size) {
                size_t r = ZSTD_decompressStream(dctx.get(), &out, &in);
                // A decoding error, or a frame ending before the band is full, ends the loop at
                // this band.
                if (ZSTD_isError(r) || (r == 0 && out.pos < out.size))
                    return;
            }
            from = band.data();
        }
        for (int y = top; y < top + rows; ++y, from += w) {
            PixelCell* row = WorkImage[y];
            if (kept != nullptr) {
                for (int x = 0; x < w; ++x)
                    kept[x] = row[x].label;
                kept += w;
            }
            for (int x = 0; x < w; ++x)
                row[x].label = from[x];
        }
    }
}

// Counts both forms because a copy still waiting for the worker holds raw labels.
size_t tileBytes(const std::vector<TileCopy>& tiles)
{
    size_t bytes = 0;
    for (const TileCopy& t : tiles)
        bytes += sizeof(TileCopy) + t.packed.size() + t.raw.size() * sizeof(int16_t);
    return bytes;
}

size_t stepBytes(const Step& s)
{
    // Locked because the worker changes raw and packed sizes.
    std::lock_guard<std::mutex> lock(tileMutex);
    size_t planes = 0;
    for (const PlaneCopy* p : {&s.beforePlane, &s.afterPlane})
        planes += p->packed.size() + (p->raw.data() != nullptr ? p->count * sizeof(int16_t) : 0);
    return sizeof(Step) + planes + tileBytes(s.before) + tileBytes(s.after) + s.regions.size() * sizeof(RegionCopy) +
           s.polygons.vertices.size() * sizeof(VertexPoint) + s.polygons.polygonStarts.size() * 3 * sizeof(double);
}

// Packs the tiles of finished steps on its own thread, so that ending a
// stroke costs the UI thread nothing but handing the step over.
class Packer {
public:
    // run returns only when the queue is empty, so jobs still queued are packed before the thread
    // is joined.
    ~Packer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // Starts the thread on first use. The job's StepPtr keeps the step alive even if the history
    // drops it before it is packed.
    void pack(const StepPtr& step, bool afterTiles)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
            queue_.push_back({step, afterTiles});
        }
        wake_.notify_all();
    }

    void settle()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    struct Job {
        StepPtr step;
        bool afterTiles;
    };

    // Packs a plane's labels into one frame and frees them. Only this
    // thread frees a raw plane, so it can be read unlocked.
    void packPlane(PlaneCopy& p)
    {
        // A plane never copied, or already packed, has no raw block and is skipped; on a
        // compression error it stays raw, which readers still use.
        if (p.raw.data() == nullptr)
            return;
        size_t bytes = p.count * sizeof(int16_t);
        std::string packed(ZSTD_compressBound(bytes), '\0');
        size_t n = ZSTD_compressCCtx(cctx_.get(), packed.data(), packed.size(), p.raw.data(), bytes, TILE_LEVEL);
        if (ZSTD_isError(n))
            return;
        packed.resize(n);
        std::lock_guard<std::mutex> tiles(tileMutex);
        p.packed = std::move(packed);
        p.raw = PixelBlock();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The queue is empty here only when stopping, so queued jobs are all drained first.
            if (queue_.empty())
                return;
            Job job = queue_.front();
            queue_.pop_front();
            busy_ = true;
            // Unlocked while compressing so pack and settle are not held up.
            lock.unlock();
            packPlane(job.afterTiles ? job.step->afterPlane : job.step->beforePlane);
            std::vector<TileCopy>& tiles = job.afterTiles ? job.step->after : job.step->before;
            for (TileCopy& t : tiles) {
                // Only this thread empties raw, so it can be read unlocked.
                std::string packed(ZSTD_compressBound(t.raw.size() * sizeof(int16_t)), '\0');
                size_t n = ZSTD_compressCCtx(cctx_.get(), packed.data(), packed.size(), t.raw.data(),
                                             t.raw.size() * sizeof(int16_t), TILE_LEVEL);
                // A tile that fails to compress stays raw.
                if (ZSTD_isError(n))
                    continue;
                packed.resize(n);
                std::lock_guard<std::mutex> tiles(tileMutex);
                t.packed = std::move(packed);
                LabelPlane().swap(t.raw);
            }
            // Dropped before relocking, so a step the history has already let go is freed on this
            // thread.
            job.step.reset();
            lock.lock();
            busy_ = false;
            if (queue_.empty())
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    // Used only by the worker thread.
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx_{ZSTD_createCCtx(), ZSTD_freeCCtx};
    std::thread thread_;
};

// Created on first use; its destructor at exit drains the queue.
Packer& packer()
{
    static Packer p;
    return p;
}

// Raw copies count at full size until the worker has packed them.
size_t heldBytes()
{
    size_t bytes = 0;
    for (const StepPtr& s : done)
        bytes += stepBytes(*s);
    for (const StepPtr& s : undone)
        bytes += stepBytes(*s);
    return bytes;
}

// Drops the oldest steps beyond the limits; raw tiles still waiting to be
// packed are packed first rather than counted at their full size.
void keepWithinLimits()
{
    while (done.size() > HISTORY_MAX_STEPS)
        done.pop_front();
    // Settling packs every queued raw copy first, so the count that decides what to drop uses
    // compressed sizes.
    if (heldBytes() > HISTORY_MAX_BYTES)
        packer().settle();
    // Called after endStep has cleared undone, so only done is trimmed; a newest step that alone
    // exceeds the byte limit is dropped too.
    while (!done.empty() && heldBytes() > HISTORY_MAX_BYTES)
        done.pop_front();
}

void putCycle(const RegionCycle& c)
{
    RegionTable& t = gRegionTable;
    t.currentRegion = c.currentRegion;
    t.repairReturn = c.repairReturn;
    t.colourLocked = c.colourLocked;
    t.currentLevel = c.currentLevel;
    t.savedLevel = c.savedLevel;
    t.previewLevel = c.previewLevel;
    t.numbersExhausted = c.numbersExhausted;
}

// Starts are rebased to the first polygon: with starts 0, 4, 9, 15 and polygonCount 3, first 1
// gives starts 0, 5, 11, vertices 4 to 14, and the areas and perimeters of polygons 1 and 2.
WorkSnapshot polygonsFrom(int first)
{
    WorkSnapshot s;
    int from = polygonStart[first];
    for (int p = first; p <= polygonCount; ++p)
        s.polygonStarts.push_back(polygonStart[p] - from);
    s.vertices.assign(outlineVertices + from, outlineVertices + polygonStart[polygonCount]);
    s.areas.assign(polygonArea + first, polygonArea + polygonCount);
    s.perimeters.assign(polygonPerimeter + first, polygonPerimeter + polygonCount);
    return s;
}

// Drops polygons from count on; their vertices are cut at that polygon's start.
void truncatePolygons(int count)
{
    polygonCount = count;
    vertexCount = polygonStart[count];
}

// Rebases the starts onto the current end: with 20 vertices held, starts 0, 5, 11 become 25 and
// 31, and the 11 vertices are copied from index 20.
void appendPolygons(const WorkSnapshot& s)
{
    int base = polygonStart[polygonCount];
    for (size_t i = 0; i + 1 < s.polygonStarts.size(); ++i) {
        polygonArea[polygonCount] = s.areas[i];
        polygonPerimeter[polygonCount] = s.perimeters[i];
        ++polygonCount;
        polygonStart[polygonCount] = base + s.polygonStarts[i + 1];
    }
    std::copy(s.vertices.begin(), s.vertices.end(), outlineVertices + base);
    vertexCount = polygonStart[polygonCount];
}

// Puts back one side of a step: before for an undo, after for a redo. An
// undo that first meets the step keeps what each tile held, in one pass.
void apply(Step& s, bool undo, bool keepAfter)
{
    // noteLabelsChanging sets whole only while before is empty and notes no tiles after it, so a
    // step uses either the plane or tiles, never both.
    if (s.whole)
        putPlane(undo ? s.beforePlane : s.afterPlane, keepAfter ? &s.afterPlane : nullptr);
    // Sized to match before so after[i] keeps the tile that before[i] restores.
    if (keepAfter)
        s.after.resize(s.before.size());
    const std::vector<TileCopy>& tiles = undo ? s.before : s.after;
    for (size_t i = 0; i < tiles.size(); ++i)
        putTile(tiles[i], keepAfter ? &s.after[i] : nullptr);
    for (const RegionCopy& r : s.regions)
        gRegionTable.entries[r.number] = undo ? r.before : r.after;
    if (s.hasCycle)
        putCycle(undo ? s.cycleBefore : s.cycleAfter);
    if (s.hasPolygons) {
        // Undoing an add or redoing a clear truncates to keepCount; redoing an add or undoing a
        // clear, whose keepCount is 0, appends the saved polygons.
        if (undo == s.polygonsAdded)
            truncatePolygons(s.keepCount);
        else
            appendPolygons(s.polygons);
    }
}

// Takes what the step changed into, but its tiles, which putting the
// before side back takes: the work is as the step left it.
void takeAfter(Step& s)
{
    // Must run before apply writes the before side over the region table.
    s.afterTaken = true;
    for (RegionCopy& r : s.regions)
        r.after = gRegionTable.entries[r.number];
    if (s.hasCycle)
        s.cycleAfter = currentRegionCycle();
}

} // namespace

const char* stepName(int kind)
{
    static const char* const NAMES[] = {"ブラシ", "塗料の消去", "領域の確定", "全塗料の消去", "濃度の変更", "ポリゴン",
                                        "ポリゴンの全消去"};
    // Kinds outside 0 to STEP_CLEAR_POLYGONS get an empty name.
    return kind >= 0 && kind <= STEP_CLEAR_POLYGONS ? NAMES[kind] : "";
}

void beginStep(int kind, int mode)
{
    // An open step is ended, and kept if it noted anything, before the new one starts.
    if (openStep)
        endStep();
    openStep = std::make_shared<Step>();
    openStep->kind = kind;
    openStep->mode = mode;
    std::fill(tileSeen.begin(), tileSeen.end(), 0);
}

bool stepOpen()
{
    return openStep != nullptr;
}

int openStepKind()
{
    return openStep ? openStep->kind : -1;
}

void noteLabelsChanging(Rect area)
{
    // Once whole is set the before plane already holds every label, so later notes are ignored.
    if (!openStep || openStep->whole)
        return;
    int w = workWidth(), h = workHeight();
    Rect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, w), std::min(area.bottom, h)};
    // Clipped to the image; an area with nothing left notes nothing.
    if (!rectShown(r))
        return;
    // Only a first change over the whole image takes a plane; once tiles are held, a whole-image
    // change is copied tile by tile.
    if (openStep->before.empty() && r.left == 0 && r.top == 0 && r.right == w && r.bottom == h &&
        copyPlane(openStep->beforePlane)) {
        openStep->whole = true;
        return;
    }
    // An area from x = 0 to x = TILE + 1 covers tile columns 0 and 1, since (TILE + 1 - 1) / TILE
    // is 1.
    for (int ty = r.top / TILE; ty <= (r.bottom - 1) / TILE; ++ty)
        for (int tx = r.left / TILE; tx <= (r.right - 1) / TILE; ++tx) {
            int index = ty * TILE_COLUMNS + tx;
            if (tileSeen[static_cast<size_t>(index)])
                continue;
            tileSeen[static_cast<size_t>(index)] = 1;
            openStep->before.push_back(copyTile(index));
        }
}

void noteCycleChanging()
{
    // Only the first note in a step takes cycleBefore.
    if (!openStep || openStep->hasCycle)
        return;
    openStep->hasCycle = true;
    openStep->cycleBefore = currentRegionCycle();
}

void noteRegionChanging(int k)
{
    if (!openStep || k < 0 || k >= REGION_CAPACITY)
        return;
    noteCycleChanging();
    // A region already noted keeps its earliest before entry.
    for (const RegionCopy& r : openStep->regions)
        if (r.number == k)
            return;
    openStep->regions.push_back({k, gRegionTable.entries[k], {}});
}

void notePolygonAdding()
{
    if (!openStep)
        return;
    openStep->hasPolygons = true;
    openStep->polygonsAdded = true;
    // The count before adding; endStep copies whatever polygons lie beyond it.
    openStep->keepCount = polygonCount;
}

void notePolygonsClearing()
{
    if (!openStep)
        return;
    openStep->hasPolygons = true;
    openStep->polygonsAdded = false;
    openStep->keepCount = 0;
    // Copies every polygon, since clearing removes them all.
    openStep->polygons = polygonsFrom(0);
}

bool endStep()
{
    StepPtr s = std::move(openStep);
    openStep.reset();
    if (!s)
        return false;
    // Captures the polygons added since notePolygonAdding; if none were added the polygon part is
    // dropped.
    if (s->hasPolygons && s->polygonsAdded) {
        if (polygonCount <= s->keepCount)
            s->hasPolygons = false;
        else
            s->polygons = polygonsFrom(s->keepCount);
    }
    // An empty step is discarded and, unlike a kept one, leaves the redo list alone.
    if (s->before.empty() && !s->whole && s->regions.empty() && !s->hasCycle && !s->hasPolygons)
        return false;
    s->serial = nextSerial++;
    // A new step discards everything that could have been redone.
    undone.clear();
    done.push_back(s);
    packer().pack(s, false);
    keepWithinLimits();
    return true;
}

void abandonStep()
{
    openStep.reset();
}

void clearHistory()
{
    openStep.reset();
    done.clear();
    undone.clear();
}

bool canUndo()
{
    return !done.empty();
}

bool canRedo()
{
    return !undone.empty();
}

int undoStep(int& mode)
{
    if (done.empty())
        return -1;
    StepPtr s = done.back();
    done.pop_back();
    bool first = !s->afterTaken;
    if (first)
        takeAfter(*s);
    // The first undo saves the store's current labels into after while restoring before.
    apply(*s, true, first);
    undone.push_back(s);
    // Queued only after apply, because apply fills s.after's raw labels on this thread.
    if (first)
        packer().pack(s, true);
    mode = s->mode;
    return s->kind;
}

int redoStep(int& mode)
{
    if (undone.empty())
        return -1;
    StepPtr s = undone.back();
    undone.pop_back();
    // Replays the after side captured at the first undo, so nothing needs keeping.
    apply(*s, false, false);
    done.push_back(s);
    mode = s->mode;
    return s->kind;
}

size_t historyPosition()
{
    // Each kept step has its own serial, so equal values mean the same undo position.
    return done.empty() ? 0 : static_cast<size_t>(done.back()->serial);
}

size_t historyBytes()
{
    // Does not settle the worker, so copies still raw count at full size.
    return heldBytes();
}

void settleHistory()
{
    packer().settle();
}
