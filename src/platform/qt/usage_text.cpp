/*
 * Shows a text file either with the desktop's xdg-open or in the program's own read-only window.
 * showWithDesktopViewer spawns the viewer without a shell; if spawning fails it opens a
 * UsageTextWindow at once, otherwise a timer polls the child from the event loop and opens the
 * window only for an early failure. The window searches its text with a hidden line that Ctrl+F
 * shows, Escape hides and Return repeats, wrapping to the top.
 */
#include "platform/qt/usage_text.h"

#include <spawn.h>
#include <sys/wait.h>

#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

extern char** environ;

namespace {

const char* const WINDOW_TITLE = "利用方法";
const char* const VIEWER = "xdg-open";
constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;
// How often the viewer's end is looked for while it may still fail, and
// afterwards until it has ended.
constexpr int WATCH_MS = 20;
constexpr int REAP_MS = 1000;

void showOwnWindow(const QString& path, QWidget* owner)
{
    // The window deletes itself on close, so no pointer to it is kept.
    auto* window = new UsageTextWindow(path, owner);
    window->show();
    window->raise();
    window->activateWindow();
}

// Starts the viewer; returns its process, or -1 when it could not start.
pid_t startViewer(const QString& path)
{
    QByteArray file = path.toLocal8Bit();
    char* argv[] = {const_cast<char*>(VIEWER), file.data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp looks the viewer up on PATH and passes on the program's environment; a nonzero
    // result means no child started.
    if (posix_spawnp(&pid, VIEWER, nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

// Watches a started viewer from the event loop, with no thread: a failure
// within the patience shows the own window; a viewer still running then is
// left to the desktop and only reaped once it ends.
void watchViewer(pid_t pid, const QString& path, QWidget* owner)
{
    // Parented to owner, so the timer goes away with the owner window.
    auto* timer = new QTimer(owner);
    // Shared, so every copy of the lambda below reads the same start time.
    auto age = std::make_shared<QElapsedTimer>();
    age->start();
    // Becomes null if owner is destroyed, so a late failure opens no window on a dead owner.
    QPointer<QWidget> shownBy(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        int status = 0;
        pid_t ended = waitpid(pid, &status, WNOHANG);
        bool patient = age->elapsed() < VIEWER_PATIENCE_MS;
        // Zero means the viewer still runs; once the patience has passed, polling slows to
        // REAP_MS.
        if (ended == 0) {
            if (!patient)
                timer->setInterval(REAP_MS);
            return;
        }
        // A failure is a waitpid error, an abnormal end or a nonzero exit; a failure after the
        // patience shows nothing.
        bool failed = ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (failed && patient && shownBy)
            showOwnWindow(path, shownBy);
        // The child has been reaped or cannot be waited for, so the timer stops and is released.
        timer->stop();
        timer->deleteLater();
    });
    timer->start(WATCH_MS);
}

} // namespace

UsageTextWindow::UsageTextWindow(const QString& path, QWidget* owner)
    : QWidget(owner, Qt::Window), text_(new QPlainTextEdit(this)), search_(new QLineEdit(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(WINDOW_TITLE));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        text_->setPlainText(QString::fromUtf8(file.readAll()));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    search_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    layout->addWidget(search_);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_->show();
        search_->setFocus();
        search_->selectAll();
    });
    // Escape hides the search line and returns focus to the text.
    auto* hide = new QShortcut(QKeySequence(Qt::Key_Escape), search_);
    connect(hide, &QShortcut::activated, this, [this] {
        search_->hide();
        text_->setFocus();
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
}

bool UsageTextWindow::findNext()
{
    QString wanted = search_->text();
    if (wanted.isEmpty())
        return false;
    // Searches forward from the cursor; on a miss the cursor moves to the start and one more
    // search runs. An empty search line finds nothing.
    if (text_->find(wanted))
        return true;
    QTextCursor start = text_->textCursor();
    start.movePosition(QTextCursor::Start);
    text_->setTextCursor(start);
    return text_->find(wanted);
}

void showWithDesktopViewer(const QString& path, QWidget* owner)
{
    pid_t pid = startViewer(path);
    if (pid < 0) {
        showOwnWindow(path, owner);
        return;
    }
    watchViewer(pid, path, owner);
}
