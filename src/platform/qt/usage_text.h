#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

// The program's own window for a text file: read-only, with a search line
// that Ctrl+F opens and Return repeats.
class UsageTextWindow : public QWidget {
    Q_OBJECT
public:
    UsageTextWindow(const QString& path, QWidget* owner);

    QPlainTextEdit* text() const { return text_; }
    QLineEdit* searchLine() const { return search_; }

    // Selects the next place of the search line's text after the cursor,
    // from the top again past the end; returns whether there is one.
    bool findNext();

private:
    QPlainTextEdit* text_;
    QLineEdit* search_;
};

// How long xdg-open has to fail before its viewer counts as shown.
constexpr int VIEWER_PATIENCE_MS = 2000;

// Shows a text file with the desktop's viewer: xdg-open, the path as its one
// argument, no shell. Where it cannot be started, or ends with a failure
// within VIEWER_PATIENCE_MS, the file is shown in a UsageTextWindow of owner.
void showWithDesktopViewer(const QString& path, QWidget* owner);
