#include "platform/qt/view_dump.h"

#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "image/bmp_writer.h"

namespace {

int dumpPipe[2] = {-1, -1};

// Only the pipe write is safe inside a signal handler; the dump itself runs
// in the event loop.
void onDumpSignal(int)
{
    char byte = 1;
    ssize_t written = write(dumpPipe[1], &byte, 1);
    (void)written;
}

void dumpView(QWidget* view, const QByteArray& path)
{
    view->repaint();
    QPoint origin = view->mapToGlobal(QPoint(0, 0));
    QImage shown = view->screen()
                       ->grabWindow(0, origin.x(), origin.y(), view->width(), view->height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> pixels(static_cast<size_t>(shown.width()) * shown.height());
    for (int y = 0; y < shown.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            pixels[static_cast<size_t>(y) * shown.width() + x] = row[x] & 0x00FFFFFF;
    }
    QByteArray part = path + ".part";
    if (writeBmp24File(part.constData(), pixels.data(), shown.width(), shown.height(), shown.width()) == 1)
        std::rename(part.constData(), path.constData());
}

} // namespace

void installViewDump(QWidget* view)
{
    QByteArray path = qgetenv("OCHRE_DUMP_FRAMEBUFFER");
    if (path.isEmpty() || pipe(dumpPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(dumpPipe[0], QSocketNotifier::Read, view);
    QObject::connect(notifier, &QSocketNotifier::activated, view, [view, path] {
        char byte;
        if (read(dumpPipe[0], &byte, 1) == 1)
            dumpView(view, path);
    });
    struct sigaction action = {};
    action.sa_handler = onDumpSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}
