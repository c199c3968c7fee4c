#pragma once
#include <QMainWindow>
#include <QMap>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class StatusPane;
class ViewWidget;

// The main window: menu bar, toolbar, status bar and the one view. It owns
// the command numbers of the menu, toolbar and accelerators and routes them.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();

    ViewWidget* view() const { return view_; }

    // Writes a text into the status bar's first pane and shows it at once.
    void setStatusText(const QString& text);

    // Returns the status bar's first pane text.
    QString statusText() const;

    // Returns the menu action of a command number, or null.
    QAction* action(int command) const { return actions_.value(command); }

    // Runs a command as its menu item would, unless it is disabled.
    void runCommand(int id);

    // Enables the items whose state follows the work (undo, redo).
    void refreshCommandStates();

    // Returns the recent-file list, most recent first.
    QStringList recentFiles() const;

    // Keeps the recent-file list, the options, the window's place and size
    // and its toolbar in the settings for the next run.
    void saveSettings();

    // Reads the lock keys' state into the CAP, NUM and SCRL panes; the
    // native modifiers are those of the last key event.
    void refreshLockIndicators(quint32 nativeModifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void loadSettings();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void fillRecentFiles();
    bool takeAccelerator(QKeyEvent* e);

    ViewWidget* view_;
    StatusPane* statusPane_;
    QLabel* capPane_ = nullptr;
    QLabel* numPane_ = nullptr;
    QLabel* scrlPane_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    QList<QAction*> recentActions_;
    QMap<int, QAction*> actions_;
    quint32 lastNativeModifiers_ = 0;
};
