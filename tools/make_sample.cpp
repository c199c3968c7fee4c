// Renders the sample photograph that ships with the program: a plastered
// wall with patches of ochre and red paint of varying density, lit from one
// side, encoded as a JPEG. Everything is computed here, so the sample needs
// no outside source. Usage: make_sample OUT.jpg
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int WIDTH = 1200;
constexpr int HEIGHT = 800;
constexpr int QUALITY = 85;

uint32_t hash2(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

double lattice(int x, int y, uint32_t seed)
{
    return (hash2(x, y, seed) & 0xFFFF) / 65535.0;
}

double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise in [0, 1] with one lattice cell per `scale` pixels.
double valueNoise(double x, double y, double scale, uint32_t seed)
{
    x /= scale;
    y /= scale;
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    double fx = smooth(x - x0);
    double fy = smooth(y - y0);
    double top = lattice(x0, y0, seed) * (1 - fx) + lattice(x0 + 1, y0, seed) * fx;
    double bottom = lattice(x0, y0 + 1, seed) * (1 - fx) + lattice(x0 + 1, y0 + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Several octaves, coarse to fine, in [0, 1].
double fractalNoise(double x, double y, double scale, int octaves, uint32_t seed)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, scale, seed + i);
        weight += amplitude;
        amplitude *= 0.5;
        scale *= 0.5;
    }
    return sum / weight;
}

struct Patch {
    double cx, cy, rx, ry;
    double red, green, blue;
    // Share of the patch's surface that the paint still covers.
    double density;
    uint32_t seed;
};

const Patch PATCHES[] = {
    {300, 250, 210, 150, 196, 138, 62, 0.95, 11},
    {820, 200, 160, 120, 168, 64, 42, 0.70, 23},
    {610, 560, 260, 170, 204, 150, 70, 0.45, 37},
    {1010, 600, 140, 160, 122, 38, 32, 0.85, 41},
    {180, 640, 130, 100, 176, 92, 48, 0.40, 53},
};

uint8_t toByte(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void renderWall(std::vector<uint8_t>& rgb)
{
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // Plaster: warm off-white with trowel marks and fine grain.
            double trowel = fractalNoise(x, y, 180, 4, 1);
            double grain = valueNoise(x, y, 1.5, 7) - 0.5;
            double light = 0.82 + 0.22 * (1.0 - static_cast<double>(x) / WIDTH) - 0.08 * static_cast<double>(y) / HEIGHT;
            double shade = light * (0.88 + 0.2 * trowel) + 0.05 * grain;
            double r = 226 * shade, g = 214 * shade, b = 192 * shade;
            for (const Patch& p : PATCHES) {
                double dx = (x - p.cx) / p.rx;
                double dy = (y - p.cy) / p.ry;
                double edge = 0.75 + 0.5 * fractalNoise(x, y, 90, 3, p.seed);
                double d = std::sqrt(dx * dx + dy * dy);
                if (d >= edge)
                    continue;
                // Paint wears away in flecks, more of it towards the rim.
                double wear = fractalNoise(x, y, 24, 3, p.seed + 100);
                double keep = p.density * (1.0 - 0.35 * d / edge);
                if (wear > keep)
                    continue;
                double tone = 0.85 + 0.25 * fractalNoise(x, y, 40, 2, p.seed + 200) + 0.06 * grain;
                r = p.red * tone * light;
                g = p.green * tone * light;
                b = p.blue * tone * light;
            }
            uint8_t* px = &rgb[(static_cast<size_t>(y) * WIDTH + x) * 3];
            px[0] = toByte(r);
            px[1] = toByte(g);
            px[2] = toByte(b);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUT.jpg\n");
        return 2;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
    renderWall(rgb);
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int rc = tj ? tjCompress2(tj, rgb.data(), WIDTH, WIDTH * 3, HEIGHT, TJPF_RGB, &jpeg, &size, TJSAMP_420, QUALITY, 0)
                : -1;
    if (rc != 0) {
        std::fprintf(stderr, "make_sample: %s\n", tjGetErrorStr2(tj));
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    bool ok = f && std::fwrite(jpeg, 1, size, f) == size;
    if (f && std::fclose(f) != 0)
        ok = false;
    tjFree(jpeg);
    tjDestroy(tj);
    if (!ok) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
