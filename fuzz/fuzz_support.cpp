#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/image_store.h"
#include "platform/platform.h"

namespace {

class SilentBackend : public PlatformBackend {
public:
    int askBox(const std::string&, int type) override { return type == MB_YESNO ? IDNO : IDOK; }
    void showStatusText(const std::string&) override {}
    void showTitle(const std::string&) override {}
    Point clientOrigin() override { return {0, 0}; }
    void pointerPlaced(int, int) override {}
    bool chooseFile(const std::string&, const std::string&, std::string&) override { return false; }
    void showTextFile(const std::string&) override {}
    std::string programPath() override { return std::string(); }
    void showAbout() override {}
    void present(const Rect&) override {}
};

class NoView : public ViewHandlers {
public:
    void onPaint() override {}
    void onKeyDown(unsigned, unsigned, unsigned) override {}
    void onMouseMove(int, int) override {}
    void onLButtonDown(int, int) override {}
    void onRButtonDown(int, int) override {}
    void onLButtonDblClk(int, int) override {}
    void onMButtonDblClk(int, int) override {}
    void onCommand(int) override {}
};

std::string folder;

} // namespace

void setUpFuzzPlatform()
{
    static SilentBackend backend;
    static NoView view;
    if (!folder.empty())
        return;
    char pattern[] = "/tmp/ochrelab-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    folder = pattern;
    installPlatform(&backend, &view);
    copyName(gImageInfo.dir, (folder + "/").c_str());
}

std::string writeFuzzFile(const char* name, const uint8_t* data, size_t size)
{
    std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

void checkIntakeOutcome(int accepted, const ImageInfo& before)
{
    const ImageInfo& now = gImageInfo;
    if (now.width < 0 || now.height < 0 || now.width > MAX_IMAGE_WIDTH || now.height > MAX_IMAGE_HEIGHT)
        std::abort();
    if (!accepted && (now.width != before.width || now.height != before.height || now.bitCount != before.bitCount
                      || std::strcmp(now.name, before.name) != 0))
        std::abort();
}
