/*
 * Adapts the program's platform interface to the Qt main frame: each override forwards to the
 * frame, its one view, a standard dialog or the desktop viewer. Timers run from one single-shot
 * QTimer: the program reports its earliest due time on the backend's elapsed clock, and when that
 * time comes the timeout calls deliverTimers. Titles pass through helpers that keep a literal
 * "[*]" apart from Qt's modified placeholder, and shownWindowTitle turns a stored title back into
 * the text the window displays.
 */
#include "platform/qt/qt_backend.h"

#include <QCoreApplication>

#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/commands.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/main_frame.h"
#include "platform/qt/usage_text.h"
#include "platform/qt/view_widget.h"

namespace {

// Converts by the string's byte length, so embedded NUL bytes are kept rather than ending the
// text.
QString fromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QtBackend::QtBackend(CMainFrame* frame) : frame_(frame)
{
    // The clock starts with the backend, so clockMs counts milliseconds since construction.
    clock_.start();
    wake_.setSingleShot(true);
    QObject::connect(&wake_, &QTimer::timeout, [] { deliverTimers(); });
}

int64_t QtBackend::clockMs()
{
    return clock_.elapsed();
}

void QtBackend::timersChanged(int64_t due)
{
    // A negative due time means no timer is pending, so any wake already started is cancelled.
    if (due < 0) {
        wake_.stop();
        return;
    }
    // The wait is the due time minus now, clamped to 0..2^30 ms: a time already past fires at once
    // and a far one still fits an int. For example, due 1500 at clock 1200 starts a 300 ms wait.
    wake_.start(static_cast<int>(std::clamp<int64_t>(due - clockMs(), 0, 1 << 30)));
}

void QtBackend::commandStatesChanged()
{
    frame_->refreshCommandStates();
}

int QtBackend::askBox(const std::string& text, int type)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(APP_TITLE), fromUtf8(text), QMessageBox::NoButton, frame_);
    // In a Yes/No box, Escape or closing the box counts as No.
    if (type == MB_YESNO) {
        QPushButton* yes = box.addButton(QString::fromUtf8("はい"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QString::fromUtf8("いいえ"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    // MB_NOCANCEL has no Yes button, so No becomes the default; Escape or closing the box counts
    // as Cancel.
    if (type == MB_YESNOCANCEL || type == MB_NOCANCEL) {
        QPushButton* yes = type == MB_YESNOCANCEL ? box.addButton(QString::fromUtf8("はい"), QMessageBox::YesRole)
                                                  : nullptr;
        QPushButton* no = box.addButton(QString::fromUtf8("いいえ"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
        box.setDefaultButton(yes != nullptr ? yes : no);
        box.setEscapeButton(cancel);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        // A box closed without clicking Yes or No returns IDCANCEL.
        return yes != nullptr && clicked == yes ? IDYES : clicked == no ? IDNO : IDCANCEL;
    }
    // Every other type shows a single OK button and returns IDOK however the box is closed.
    QPushButton* ok = box.addButton(QString::fromUtf8("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return IDOK;
}

void QtBackend::showStatusText(const std::string& text)
{
    frame_->setStatusText(fromUtf8(text));
}

void QtBackend::showTitle(const std::string& title)
{
    // The title carries Qt's placeholder at its end, so showModified's setWindowModified alone
    // shows or hides the marker.
    frame_->setWindowTitle(fromUtf8(markedWindowTitle(title)));
}

void QtBackend::showModified(bool modified)
{
    frame_->setWindowModified(modified);
}

Point QtBackend::clientOrigin()
{
    QPoint p = frame_->view()->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

void QtBackend::pointerPlaced(int clientX, int clientY)
{
    frame_->view()->placePointer(clientX, clientY);
}

bool QtBackend::chooseFile(const FileDialogRequest& request, std::string& path)
{
    QStringList filters;
    // Each filter becomes one entry such as "Images (*.bmp *.jpg)", and the entries are joined
    // with ";;".
    for (const FileFilter& f : request.filters)
        filters << fromUtf8(qtFileFilter(f.text, f.pattern));
    QString filter = filters.join(QStringLiteral(";;"));
    QString chosen = request.kind == DIALOG_SAVE
        ? QFileDialog::getSaveFileName(frame_, QString(), fromUtf8(request.proposedPath), filter)
        : QFileDialog::getOpenFileName(frame_, QString(), fromUtf8(request.startFolder), filter);
    // An empty result means the dialog was cancelled; path is left untouched.
    if (chosen.isEmpty())
        return false;
    path = QFileInfo(chosen).absoluteFilePath().toStdString();
    return true;
}

void QtBackend::showTextFile(const std::string& path)
{
    showWithDesktopViewer(fromUtf8(path), frame_);
}

std::string QtBackend::programPath()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

void QtBackend::showAbout()
{
    CAboutDlg about(frame_);
    about.exec();
}

void QtBackend::present(const Rect& dirty)
{
    // Rect edges become a width and height, so only the dirty area is scheduled for repainting.
    frame_->view()->update(QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top));
}

std::string qtFileFilter(const std::string& filterText, const std::string& pattern)
{
    std::string patterns = pattern;
    for (char& ch : patterns)
        if (ch == ';')
            ch = ' ';
    return filterText + " (" + patterns + ")";
}

std::string markedWindowTitle(const std::string& title)
{
    return literalWindowTitle(title) + "[*]";
}

std::string literalWindowTitle(const std::string& title)
{
    std::string out;
    for (size_t i = 0; i < title.size();) {
        // Each literal "[*]" is doubled, which Qt shows as "[*]": "a[*]b" becomes "a[*][*]b".
        if (title.compare(i, 3, "[*]") == 0) {
            out += "[*][*]";
            i += 3;
        } else {
            out += title[i++];
        }
    }
    return out;
}

std::string shownWindowTitle(const std::string& titleText, bool modified)
{
    std::string out;
    for (size_t i = 0; i < titleText.size();) {
        // "[*][*]" is tested before "[*]" so an escaped pair is never read as the placeholder. For
        // example, "a[*][*]b[*]" gives "a[*]b*" while modified and "a[*]b" otherwise.
        if (titleText.compare(i, 6, "[*][*]") == 0) {
            out += "[*]";
            i += 6;
        } else if (titleText.compare(i, 3, "[*]") == 0) {
            if (modified)
                out += "*";
            i += 3;
        } else {
            out += titleText[i++];
        }
    }
    return out;
}
