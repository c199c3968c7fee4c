#pragma once
#include <QMainWindow>

class QLabel;
class ViewWidget;

// The main window: menu bar, status bar and the one view.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();

    ViewWidget* view() const { return view_; }

    // Writes a text into the status bar's first pane and shows it at once.
    void setStatusText(const QString& text);

private:
    void buildMenus();
    void runCommand(int id);

    ViewWidget* view_;
    QLabel* statusPane_;
};
