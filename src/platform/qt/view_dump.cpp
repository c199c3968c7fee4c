/*
 * Lets an outside process ask the running program for a snapshot. When OCHRE_DUMP_FRAMEBUFFER
 * names a path, SIGUSR1 makes the event loop write the frame's state to that path plus ".txt", the
 * view's pixels to the path as a 24-bit BMP, and the whole screen as PNG to OCHRE_DUMP_SCREEN when
 * that is set. The signal handler only writes a byte to a pipe; a socket notifier on the pipe's
 * read end runs the dumps. Each file is written under a ".part" name and renamed over its target
 * only once written.
 */
#include "platform/qt/view_dump.h"

#include "platform/qt/qt_backend.h"

#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "image/bmp_writer.h"
#include "platform/qt/main_frame.h"
#include "platform/qt/view_widget.h"

namespace {

// Read and write ends of the signal pipe; -1 until installViewDump opens it.
int dumpPipe[2] = {-1, -1};

// Only the pipe write is safe inside a signal handler; the dump itself runs
// in the event loop.
void onDumpSignal(int)
{
    char byte = 1;
    // The write's result is ignored: nothing more can be done inside the handler.
    ssize_t written = write(dumpPipe[1], &byte, 1);
    (void)written;
}

void dumpView(QWidget* view, const QByteArray& path)
{
    // Paints at once, so the screen holds the current image before it is grabbed.
    view->repaint();
    QPoint origin = view->mapToGlobal(QPoint(0, 0));
    // Grabs the screen area at the view's place, so anything covering the view is captured too.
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
    // The row stride equals the width; the rename happens only when writeBmp24File returns 0.
    if (writeBmp24File(part.constData(), pixels.data(), shown.width(), shown.height(), shown.width()) == 0)
        std::rename(part.constData(), path.constData());
}

QByteArray commandStates(const char* kind, const QList<QAction*>& actions)
{
    QByteArray out;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible())
            out += QByteArray(kind) + " " + QByteArray::number(a->data().toInt()) + (a->isEnabled() ? " on\n" : " off\n");
    return out;
}

void replaceFile(const QByteArray& path, const QByteArray& content)
{
    QByteArray part = path + ".part";
    QFile file(QString::fromLocal8Bit(part));
    // The rename happens only after the whole content is written and flushed.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()) {
        file.close();
        std::rename(part.constData(), path.constData());
    }
}

void dumpFrame(CMainFrame* frame, const QByteArray& path)
{
    // The title is recorded as displayed, with the placeholder resolved by the modified flag.
    QByteArray text = "title " + QByteArray::fromStdString(shownWindowTitle(frame->windowTitle().toStdString(),
                                                                             frame->isWindowModified())) +
                      "\nmodified " + (frame->isWindowModified() ? "1" : "0") + "\n";
    QPoint origin = frame->view()->mapToGlobal(QPoint(0, 0));
    text += "view-origin " + QByteArray::number(origin.x()) + " " + QByteArray::number(origin.y()) + "\n";
    // A shown tooltip is a label window of the pane it belongs to.
    for (QLabel* pane : frame->statusBar()->findChildren<QLabel*>())
        if (!pane->isWindow())
            text += "pane " + pane->text().toUtf8() + "\n";
    if (QToolTip::isVisible())
        text += "tooltip " + QToolTip::text().toUtf8() + "\n";
    for (QAction* menu : frame->menuBar()->actions())
        text += commandStates("menu", menu->menu()->actions());
    // Only the first toolbar found is listed.
    if (auto* bar = frame->findChild<QToolBar*>())
        text += commandStates("toolbar", bar->actions());
    replaceFile(path + ".txt", text);
}

void dumpScreen(QWidget* view, const QByteArray& path)
{
    QPixmap screen = view->screen()->grabWindow(0);
    QFile file(QString::fromLocal8Bit(path + ".part"));
    if (file.open(QIODevice::WriteOnly) && screen.save(&file, "PNG")) {
        file.close();
        std::rename((path + ".part").constData(), path.constData());
    }
}

} // namespace

void installViewDump(CMainFrame* frame)
{
    QByteArray path = qgetenv("OCHRE_DUMP_FRAMEBUFFER");
    QByteArray screenPath = qgetenv("OCHRE_DUMP_SCREEN");
    // Without a path, or when the pipe cannot be opened, no handler is installed and SIGUSR1 keeps
    // its default action.
    if (path.isEmpty() || pipe(dumpPipe) != 0)
        return;
    QWidget* view = frame->view();
    auto* notifier = new QSocketNotifier(dumpPipe[0], QSocketNotifier::Read, view);
    QObject::connect(notifier, &QSocketNotifier::activated, view, [frame, view, path, screenPath] {
        char byte;
        // One byte is read per activation, so each signal runs one dump.
        if (read(dumpPipe[0], &byte, 1) != 1)
            return;
        // The screen is grabbed first, then the text file, then the view image.
        if (!screenPath.isEmpty())
            dumpScreen(view, screenPath);
        dumpFrame(frame, path);
        dumpView(view, path);
    });
    struct sigaction action = {};
    action.sa_handler = onDumpSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}
