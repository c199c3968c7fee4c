/*
 * Encodes a session into an in-memory ZIP archive and decodes such an archive back with range
 * checks. The archive holds manifest.json with the format, version, image identity, region cycle,
 * view and sizes, plus regions.json and zstd frames of polygon starts and vertices, of the labels
 * and, when present, of the plane. Decoding reads the manifest first and refuses a wrong format or
 * a newer major version. It then reads each entry under a size cap derived from the manifest's
 * counts and throws Refusal, which decodeSession turns into a code and a reason. File reading and
 * writing wrappers and SHA-256 hashing of the image file sit on top.
 */
#include "session/session_file.h"

#include <openssl/evp.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "image/image_store.h"
#include "outline/outline_measure.h"
#include "results/atomic_file.h"

namespace {

using nlohmann::json;

constexpr const char* MANIFEST_ENTRY = "manifest.json";
constexpr const char* REGIONS_ENTRY = "regions.json";
constexpr const char* POLYGONS_ENTRY = "polygons.zst";
constexpr const char* LABELS_ENTRY = "labels.zst";
constexpr const char* PLANE_ENTRY = "plane.zst";
constexpr int LABELS_LEVEL = 3;
// Vertices lie in 1/16 pixel units of an image of at most 8192 x 5120.
constexpr int64_t VERTEX_LIMIT = int64_t(1) << 24;
// The JSON entries hold at most 32768 short records.
constexpr uint64_t JSON_ENTRY_LIMIT = 8u << 20;

// A refusal on its way out of the decoder: its code and its line.
struct Refusal {
    // A SESSION_* code, which decodeSession returns.
    int code;
    // A message, which decodeSession hands to its caller as reason.
    std::string reason;
};

// Thrown through the decoder's helpers and caught only in decodeSession.
[[noreturn]] void refuse(int code, const std::string& reason)
{
    throw Refusal{code, reason};
}

void putLe32(std::string& out, uint32_t v)
{
    // The low byte comes first. For example, 0x01020304 is appended as the bytes 04 03 02 01.
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
}

uint32_t getLe32(const uint8_t* p)
{
    // The inverse of putLe32. The caller must make sure four bytes are readable at p.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string compressed(const void* data, size_t size, int level)
{
    // The buffer is sized for zstd's worst case, then cut to the real length, or to empty when
    // compression fails.
    std::string out(ZSTD_compressBound(size), '\0');
    size_t n = ZSTD_compress(out.data(), out.size(), data, size, level);
    out.resize(ZSTD_isError(n) ? 0 : n);
    return out;
}

// Decompresses one zstd frame that must hold exactly expected bytes into
// out, checked before anything is written.
void decompressInto(const std::string& frame, void* out, size_t expected, const char* what)
{
    // The size declared in the frame header is checked before decompressing, so a frame of the
    // wrong size is refused without writing into out. A frame that does not declare its size is
    // refused as well.
    unsigned long long declared = ZSTD_getFrameContentSize(frame.data(), frame.size());
    if (declared == ZSTD_CONTENTSIZE_ERROR || declared == ZSTD_CONTENTSIZE_UNKNOWN)
        refuse(SESSION_DAMAGED, std::string(what) + "の圧縮データが壊れています。");
    if (declared != expected)
        refuse(SESSION_DAMAGED, std::string(what) + "の大きさが合いません。");
    size_t n = ZSTD_decompress(out, expected, frame.data(), frame.size());
    // The number of bytes actually produced must also match the declared size.
    if (ZSTD_isError(n) || n != expected)
        refuse(SESSION_DAMAGED, std::string(what) + "の圧縮データが壊れています。");
}

std::vector<uint8_t> decompressed(const std::string& frame, size_t expected, const char* what)
{
    // A zero-filled buffer of exactly expected bytes, which decompressInto then fills completely.
    std::vector<uint8_t> out(expected);
    decompressInto(frame, out.data(), expected, what);
    return out;
}

json manifestOf(const SessionContents& c, size_t polygons, size_t vertices)
{
    const SessionImage& i = c.image;
    const RegionCycle& r = c.work.cycle;
    const SessionView& v = c.view;
    // Each key here is read back by readManifest. The two must change together.
    json m = {
        {"format", SESSION_FORMAT_NAME},
        {"version", {{"major", SESSION_FORMAT_MAJOR}, {"minor", SESSION_FORMAT_MINOR}}},
        {"program", c.programVersion},
        {"image",
         {{"relative", i.relativePath},
          {"absolute", i.absolutePath},
          {"size", i.fileSize},
          {"sha256", i.sha256},
          {"width", i.width},
          {"height", i.height}}},
        {"regionCycle",
         {{"currentRegion", r.currentRegion},
          {"repairReturn", r.repairReturn},
          {"colourLocked", r.colourLocked},
          {"currentLevel", r.currentLevel},
          {"savedLevel", r.savedLevel},
          {"previewLevel", r.previewLevel},
          {"numbersExhausted", r.numbersExhausted}}},
        {"polygonScale", c.work.polygonScale},
        {"view",
         {{"zoom", v.zoomLevel},
          {"centreX", v.centreX},
          {"centreY", v.centreY},
          {"colourMode", v.paintColourMode},
          {"preview", v.previewOn},
          {"brushSizeStep", v.brushSizeStep}}},
        {"labels", {{"entry", LABELS_ENTRY}, {"width", c.work.width}, {"height", c.work.height}}},
        {"polygons", {{"entry", POLYGONS_ENTRY}, {"count", polygons}, {"vertices", vertices}}},
    };
    // The decoder learns that a plane exists only from this key, so the key is written only when a
    // plane is.
    if (!c.plane.empty())
        m["plane"] = {{"entry", PLANE_ENTRY}};
    // Written only when a session file is named. readManifest treats the key as optional.
    if (!c.sessionFile.empty())
        m["sessionFile"] = c.sessionFile;
    return m;
}

std::string regionsOf(const WorkSnapshot& w)
{
    json list = json::array();
    for (const NumberedEntry& n : w.entries)
        list.push_back({{"number", n.number},
                        {"blue", n.entry.blue},
                        {"green", n.entry.green},
                        {"red", n.entry.red},
                        {"zero", n.entry.zero},
                        {"level", n.entry.level}});
    return list.dump();
}

std::string polygonsOf(const WorkSnapshot& w)
{
    std::string raw;
    // Four bytes per start and eight per vertex, for the two coordinates.
    raw.reserve(4 * (w.polygonStarts.size() + 2 * w.vertices.size()));
    // Starts come first and vertices after. A negative coordinate keeps its bits through the
    // uint32 cast, and readPolygons restores it with an int32 cast.
    for (int s : w.polygonStarts)
        putLe32(raw, static_cast<uint32_t>(s));
    for (const VertexPoint& v : w.vertices) {
        putLe32(raw, static_cast<uint32_t>(v.x));
        putLe32(raw, static_cast<uint32_t>(v.y));
    }
    return compressed(raw.data(), raw.size(), LABELS_LEVEL);
}

// The labels as one zstd frame: from the snapshot's whole tile when it
// holds one, else straight from the store, a band of rows at a time, so that
// a save copies no plane. Labels are little-endian as the machine holds them.
std::string labelsOf(const WorkSnapshot& w)
{
    static_assert(sizeof(int16_t) == 2);
    // Two bytes per label. For example, 640 x 480 gives 614400 bytes.
    const size_t bytes = static_cast<size_t>(w.width) * w.height * sizeof(int16_t);
    // A non-empty tiles list is taken to hold the whole image's labels in its first tile.
    if (!w.tiles.empty())
        return compressed(w.tiles[0].labels.data(), bytes, LABELS_LEVEL);
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    // Pledging the size makes the frame header declare its content size, which decompressInto
    // requires of every frame.
    if (!cctx || ZSTD_isError(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, LABELS_LEVEL)) ||
        ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(cctx.get(), bytes)))
        return {};
    constexpr int BAND_ROWS = 16;
    std::vector<int16_t> band(static_cast<size_t>(w.width) * BAND_ROWS);
    std::vector<char> chunk(ZSTD_CStreamOutSize());
    std::string out;
    // The image is read in bands of 16 rows. A height of 40 gives bands of 16, 16 and 8, and the
    // last band ends the frame.
    for (int top = 0; top < w.height; top += BAND_ROWS) {
        int rows = std::min(BAND_ROWS, w.height - top);
        int16_t* l = band.data();
        for (int y = top; y < top + rows; ++y)
            for (int x = 0; x < w.width; ++x)
                *l++ = WorkImage[y][x].label;
        // The input length comes from how far l advanced, which is less than the whole band in the
        // last band.
        ZSTD_inBuffer from{band.data(), static_cast<size_t>(l - band.data()) * sizeof(int16_t), 0};
        // Only the last band ends the frame. Every other band continues it.
        ZSTD_EndDirective mode = top + rows >= w.height ? ZSTD_e_end : ZSTD_e_continue;
        size_t left;
        do {
            ZSTD_outBuffer to{chunk.data(), chunk.size(), 0};
            left = ZSTD_compressStream2(cctx.get(), &to, &from, mode);
            if (ZSTD_isError(left))
                return {};
            out.append(chunk.data(), to.pos);
        } while (mode == ZSTD_e_end ? left != 0 : from.pos < from.size);
    }
    return out;
}

// An in-memory ZIP archive being written.
class ZipWriter {
public:
    ZipWriter()
    {
        zip_error_t error;
        zip_error_init(&error);
        // An empty growable buffer that receives the archive's bytes.
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (source_ != nullptr) {
            // zip_source_keep lets the buffer outlive zip_close, so finish can read the written
            // archive out of it.
            zip_source_keep(source_);
            archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error);
        }
        zip_error_fini(&error);
    }
    ~ZipWriter()
    {
        // An archive that was never finished is thrown away unwritten.
        if (archive_ != nullptr)
            zip_discard(archive_);
        if (source_ != nullptr)
            zip_source_free(source_);
    }

    bool add(const char* name, const std::string& data, bool store)
    {
        if (archive_ == nullptr)
            return false;
        // With freep 0 the data is used in place. The strings must therefore live until finish,
        // which encodeSession's locals do.
        zip_source_t* s = zip_source_buffer(archive_, data.data(), data.size(), 0);
        if (s == nullptr)
            return false;
        zip_int64_t index = zip_file_add(archive_, name, s, ZIP_FL_ENC_UTF_8);
        // The archive did not take the source, so it is freed here.
        if (index < 0) {
            zip_source_free(s);
            return false;
        }
        // The zstd frames are stored as they are, since they are already compressed. The JSON
        // entries are deflated.
        return zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                                        store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0;
    }

    // Closes the archive and hands over its bytes.
    bool finish(std::string& bytes)
    {
        // zip_close writes the archive into source_ and frees the archive. The pointer is cleared
        // so the destructor does not discard it again.
        if (archive_ == nullptr || zip_close(archive_) != 0)
            return false;
        archive_ = nullptr;
        zip_stat_t st;
        // The kept buffer is reopened so it can be read from its start.
        if (zip_source_stat(source_, &st) != 0 || zip_source_open(source_) != 0)
            return false;
        bytes.resize(static_cast<size_t>(st.size));
        zip_int64_t n = zip_source_read(source_, bytes.data(), st.size);
        zip_source_close(source_);
        return n == static_cast<zip_int64_t>(st.size);
    }

private:
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
};

// A ZIP archive read from memory.
class ZipReader {
public:
    // ZIP_CHECKCONS asks libzip for consistency checks when opening. If opening fails the source
    // is freed here; if it succeeds the archive owns it.
    ZipReader(const uint8_t* data, size_t size)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* s = zip_source_buffer_create(data, size, 0, &error);
        if (s != nullptr) {
            archive_ = zip_open_from_source(s, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            if (archive_ == nullptr)
                zip_source_free(s);
        }
        zip_error_fini(&error);
    }
    ~ZipReader()
    {
        if (archive_ != nullptr)
            zip_discard(archive_);
    }
    bool open() const { return archive_ != nullptr; }

    bool has(const char* name) const { return zip_name_locate(archive_, name, 0) >= 0; }

    // Reads an entry whose uncompressed size is at most limit.
    std::string read(const char* name, uint64_t limit) const
    {
        zip_stat_t st;
        // An entry whose uncompressed size is unknown is refused, because the limit could not be
        // checked.
        if (zip_stat(archive_, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            refuse(SESSION_DAMAGED, std::string(name) + " がありません。");
        // The declared size is checked before anything is allocated, so a huge declaration costs
        // no memory.
        if (st.size > limit)
            refuse(SESSION_DAMAGED, std::string(name) + " が大きすぎます。");
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen(archive_, name, 0), zip_fclose);
        if (!f)
            refuse(SESSION_DAMAGED, std::string(name) + " を読めません。");
        std::string out(static_cast<size_t>(st.size), '\0');
        zip_int64_t n = zip_fread(f.get(), out.data(), st.size);
        char extra;
        // The entry must give exactly the stated size. A further one-byte read must also return
        // nothing, which shows the entry ends there.
        if (n != static_cast<zip_int64_t>(st.size) || zip_fread(f.get(), &extra, 1) != 0)
            refuse(SESSION_DAMAGED, std::string(name) + " が壊れています。");
        return out;
    }

private:
    zip_t* archive_ = nullptr;
};

// Only integers pass. A missing key or a value of another type counts as damage, while an integer
// outside [lo, hi] gets a separate out-of-range code.
int64_t number(const json& j, const char* key, int64_t lo, int64_t hi)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        refuse(SESSION_DAMAGED, std::string("項目 ") + key + " がないか、数ではありません。");
    int64_t v = it->get<int64_t>();
    if (v < lo || v > hi)
        refuse(SESSION_OUT_OF_RANGE, std::string("項目 ") + key + " の値 " + std::to_string(v) + " は範囲外です。");
    return v;
}

std::string text(const json& j, const char* key)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        refuse(SESSION_DAMAGED, std::string("項目 ") + key + " がないか、文字列ではありません。");
    return it->get<std::string>();
}

const json& object(const json& j, const char* key)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_object())
        refuse(SESSION_DAMAGED, std::string("項目 ") + key + " がありません。");
    return *it;
}

json parsed(const std::string& bytes, const char* name)
{
    // Parsing without exceptions returns a discarded value instead of throwing.
    json j = json::parse(bytes, nullptr, false);
    if (j.is_discarded())
        refuse(SESSION_DAMAGED, std::string(name) + " が JSON として読めません。");
    return j;
}

void readManifest(const json& m, SessionContents& c, size_t& polygons, size_t& vertices, bool& hasPlane)
{
    const json& image = object(m, "image");
    c.programVersion = text(m, "program");
    c.image.relativePath = text(image, "relative");
    c.image.absolutePath = text(image, "absolute");
    c.image.fileSize = number(image, "size", 0, INT64_MAX);
    c.image.sha256 = text(image, "sha256");
    // The width and height read here bound the view centre and the label size checked below.
    c.image.width = static_cast<int>(number(image, "width", 1, MAX_IMAGE_WIDTH));
    c.image.height = static_cast<int>(number(image, "height", 1, MAX_IMAGE_HEIGHT));

    const json& r = object(m, "regionCycle");
    RegionCycle& cycle = c.work.cycle;
    cycle.currentRegion = static_cast<int>(number(r, "currentRegion", 1, MAX_REGION_NUMBER));
    cycle.repairReturn = static_cast<int>(number(r, "repairReturn", -1, MAX_REGION_NUMBER));
    cycle.colourLocked = static_cast<int>(number(r, "colourLocked", 0, 1));
    cycle.currentLevel = static_cast<int>(number(r, "currentLevel", 0, LEVEL_COUNT));
    cycle.savedLevel = static_cast<int>(number(r, "savedLevel", 0, LEVEL_COUNT - 1));
    cycle.previewLevel = static_cast<int>(number(r, "previewLevel", 0, LEVEL_COUNT - 1));
    cycle.numbersExhausted = static_cast<int>(number(r, "numbersExhausted", 0, 1));
    c.work.polygonScale = static_cast<int>(number(m, "polygonScale", 1, 256));

    const json& v = object(m, "view");
    c.view.zoomLevel = static_cast<int>(number(v, "zoom", -4, 4));
    c.view.centreX = static_cast<int>(number(v, "centreX", 0, c.image.width - 1));
    c.view.centreY = static_cast<int>(number(v, "centreY", 0, c.image.height - 1));
    c.view.paintColourMode = static_cast<int>(number(v, "colourMode", 0, 5));
    c.view.previewOn = static_cast<int>(number(v, "preview", 0, 1));
    c.view.brushSizeStep = static_cast<int>(number(v, "brushSizeStep", 1, 12));

    const json& labels = object(m, "labels");
    // Since lo equals hi, the label width must equal the image width. For example, an image 640
    // wide accepts only 640.
    c.work.width = static_cast<int>(number(labels, "width", c.image.width, c.image.width));
    c.work.height = static_cast<int>(number(labels, "height", c.image.height, c.image.height));
    const json& p = object(m, "polygons");
    // These counts set the exact byte size decode expects for the polygon frame.
    polygons = static_cast<size_t>(number(p, "count", 0, MAX_POLYGONS));
    vertices = static_cast<size_t>(number(p, "vertices", 0, MAX_VERTICES));
    // Only the key's presence matters; its contents are not read.
    hasPlane = m.contains("plane");
    // Optional: readers of minor version 0 pass over it, and a file without
    // it names no session file.
    if (m.contains("sessionFile"))
        c.sessionFile = text(m, "sessionFile");
}

void readRegions(const json& list, WorkSnapshot& w)
{
    // The list may hold at most REGION_CAPACITY entries.
    if (!list.is_array() || list.size() > static_cast<size_t>(REGION_CAPACITY))
        refuse(SESSION_DAMAGED, "regions.json の形が違います。");
    std::vector<bool> seen(REGION_CAPACITY, false);
    for (const json& e : list) {
        if (!e.is_object())
            refuse(SESSION_DAMAGED, "regions.json の形が違います。");
        NumberedEntry n;
        n.number = static_cast<int>(number(e, "number", 0, MAX_REGION_NUMBER));
        // seen makes a region number that appears twice a refusal.
        if (seen[static_cast<size_t>(n.number)])
            refuse(SESSION_DAMAGED, "領域 " + std::to_string(n.number) + " が二度あります。");
        seen[static_cast<size_t>(n.number)] = true;
        n.entry.blue = static_cast<uint8_t>(number(e, "blue", 0, 255));
        n.entry.green = static_cast<uint8_t>(number(e, "green", 0, 255));
        n.entry.red = static_cast<uint8_t>(number(e, "red", 0, 255));
        n.entry.zero = static_cast<uint8_t>(number(e, "zero", 0, 255));
        n.entry.level = static_cast<uint8_t>(number(e, "level", 0, LEVEL_COUNT - 1));
        w.entries.push_back(n);
    }
}

void readPolygons(const std::vector<uint8_t>& raw, size_t polygons, size_t vertices, WorkSnapshot& w)
{
    const uint8_t* p = raw.data();
    // The raw bytes are exactly 4*(polygons+1) + 8*vertices long, which decompressInto has already
    // ensured, so every read below stays inside them.
    w.polygonStarts.resize(polygons + 1);
    for (size_t i = 0; i <= polygons; ++i, p += 4)
        w.polygonStarts[i] = static_cast<int>(getLe32(p));
    // Starts must begin at 0, end at the vertex count, never decrease and never be negative. For
    // example, two polygons with 3 and 4 vertices have starts 0, 3, 7 and 7 vertices.
    if (w.polygonStarts.front() != 0 || w.polygonStarts.back() != static_cast<int>(vertices) ||
        !std::is_sorted(w.polygonStarts.begin(), w.polygonStarts.end()) ||
        std::any_of(w.polygonStarts.begin(), w.polygonStarts.end(), [](int s) { return s < 0; }))
        refuse(SESSION_DAMAGED, "ポリゴンの頂点の区切りが合いません。");
    w.vertices.resize(vertices);
    for (VertexPoint& v : w.vertices) {
        v.x = static_cast<int32_t>(getLe32(p));
        v.y = static_cast<int32_t>(getLe32(p + 4));
        p += 8;
        if (v.x < -VERTEX_LIMIT || v.x > VERTEX_LIMIT || v.y < -VERTEX_LIMIT || v.y > VERTEX_LIMIT)
            refuse(SESSION_OUT_OF_RANGE, "ポリゴンの頂点が範囲外です。");
    }
    // Areas and perimeters are measured again exactly as when each polygon
    // was closed.
    double scale = w.polygonScale;
    for (size_t i = 0; i < polygons; ++i) {
        int s = w.polygonStarts[i];
        PolygonMeasure m = measurePolygon(&w.vertices[static_cast<size_t>(s)], w.polygonStarts[i + 1] - s);
        w.areas.push_back(m.area / (scale * scale));
        w.perimeters.push_back(m.perimeter / scale);
    }
}

void decode(const uint8_t* data, size_t size, SessionContents& c)
{
    ZipReader zip(data, size);
    if (!zip.open() || !zip.has(MANIFEST_ENTRY))
        refuse(SESSION_NOT_A_SESSION, "作業ファイルではありません。");
    // The manifest is read before any other entry, because its counts set the caps for the others.
    json m = parsed(zip.read(MANIFEST_ENTRY, JSON_ENTRY_LIMIT), MANIFEST_ENTRY);
    if (!m.is_object() || !m.contains("format") || !m["format"].is_string() || m["format"] != SESSION_FORMAT_NAME)
        refuse(SESSION_NOT_A_SESSION, "作業ファイルではありません。");
    const json& version = object(m, "version");
    // Only the upper bound of major is checked: older majors are accepted and minor is not read.
    int64_t major = number(version, "major", 0, INT32_MAX);
    if (major > SESSION_FORMAT_MAJOR)
        refuse(SESSION_NEWER_VERSION, "新しい版（" + std::to_string(major) + "）の作業ファイルです。");

    // The contents are reset only after the format and version are accepted. A refusal after this
    // point leaves them partly filled.
    c = SessionContents{};
    size_t polygons = 0, vertices = 0;
    bool hasPlane = false;
    readManifest(m, c, polygons, vertices, hasPlane);
    WorkSnapshot& w = c.work;
    w.parts = WORK_ALL;
    readRegions(parsed(zip.read(REGIONS_ENTRY, JSON_ENTRY_LIMIT), REGIONS_ENTRY), w);

    size_t pixels = static_cast<size_t>(w.width) * w.height;
    // For example, 2 polygons and 7 vertices give 4*3 + 8*7 = 68 bytes. The compressed entry is
    // capped at zstd's worst case for that size.
    size_t polygonBytes = 4 * (polygons + 1) + 8 * vertices;
    readPolygons(decompressed(zip.read(POLYGONS_ENTRY, ZSTD_compressBound(polygonBytes)), polygonBytes,
                              "ポリゴン"),
                 polygons, vertices, w);

    // Two bytes per pixel for labels, and four per pixel for the plane below.
    std::string labels = zip.read(LABELS_ENTRY, ZSTD_compressBound(2 * pixels));
    LabelTile whole;
    // One tile covering the whole image, which is the form labelsOf writes from directly.
    whole.area = {0, 0, w.width, w.height};
    whole.labels.resize(pixels);
    decompressInto(labels, whole.labels.data(), 2 * pixels, "ラベル");
    w.tiles.push_back(std::move(whole));

    if (hasPlane) {
        std::string plane = zip.read(PLANE_ENTRY, ZSTD_compressBound(4 * pixels));
        c.plane.resize(pixels);
        decompressInto(plane, c.plane.data(), 4 * pixels, "画像");
    }
}

} // namespace

int encodeSession(const SessionContents& c, std::string& bytes)
{
    const WorkSnapshot& w = c.work;
    // N polygons have N + 1 starts, so an empty start list means no polygons.
    size_t polygons = w.polygonStarts.empty() ? 0 : w.polygonStarts.size() - 1;
    std::string manifest = manifestOf(c, polygons, w.vertices.size()).dump(1);
    std::string regions = regionsOf(w);
    std::string outlines = polygonsOf(w);
    std::string labels = labelsOf(w);
    std::string plane;
    if (!c.plane.empty())
        plane = compressed(c.plane.data(), c.plane.size() * sizeof(uint32_t), LABELS_LEVEL);
    ZipWriter zip;
    // The entries are added in a fixed order, and the chain stops at the first add that fails.
    bool ok = zip.add(MANIFEST_ENTRY, manifest, false) && zip.add(REGIONS_ENTRY, regions, false) &&
              zip.add(POLYGONS_ENTRY, outlines, true) && zip.add(LABELS_ENTRY, labels, true) &&
              (c.plane.empty() || zip.add(PLANE_ENTRY, plane, true));
    if (!ok || !zip.finish(bytes))
        return SESSION_CANNOT_WRITE;
    return 0;
}

// Any failure, whether in encoding or in the atomic write, comes back as SESSION_CANNOT_WRITE.
int writeSessionFile(const std::string& path, const SessionContents& contents)
{
    std::string bytes;
    if (encodeSession(contents, bytes) < 0)
        return SESSION_CANNOT_WRITE;
    return writeFileAtomically(path, bytes) == 0 ? 0 : SESSION_CANNOT_WRITE;
}

int decodeSession(const uint8_t* data, size_t size, SessionContents& contents, std::string& reason)
{
    try {
        decode(data, size, contents);
    } catch (const Refusal& r) {
        reason = r.reason;
        return r.code;
    } catch (const std::exception&) {
        reason = "作業ファイルが壊れています。";
        return SESSION_DAMAGED;
    }
    return 0;
}

int readSessionFile(const std::string& path, SessionContents& contents, std::string& reason)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        reason = "ファイルを開けません。";
        return SESSION_CANNOT_OPEN;
    }
    std::string bytes;
    char buffer[1 << 16];
    size_t n;
    // The whole file is read into memory before decoding.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // ferror tells a read error apart from a plain end of file.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        reason = "ファイルを読めません。";
        return SESSION_CANNOT_OPEN;
    }
    return decodeSession(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), contents, reason);
}

int hashImageFile(const std::string& path, int64_t& size, std::string& sha256)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return SESSION_CANNOT_OPEN;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
    std::vector<char> buffer(1 << 20);
    int64_t total = 0;
    size_t n;
    // The file is hashed in 1 MiB pieces, and size is counted from the bytes actually read.
    while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        ok = EVP_DigestUpdate(ctx.get(), buffer.data(), n) == 1;
        total += static_cast<int64_t>(n);
    }
    ok = ok && std::ferror(f) == 0;
    std::fclose(f);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On any failure, size and sha256 keep their old values, because both are set only after the
    // digest succeeds.
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return SESSION_CANNOT_OPEN;
    static const char HEX[] = "0123456789abcdef";
    sha256.clear();
    // Two lowercase hex digits per byte, so a 32-byte SHA-256 digest gives 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        sha256 += HEX[digest[i] >> 4];
        sha256 += HEX[digest[i] & 15];
    }
    size = total;
    return 0;
}
