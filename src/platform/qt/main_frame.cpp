#include "platform/qt/main_frame.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/commands.h"
#include "platform/platform.h"
#include "platform/qt/view_widget.h"

namespace {

constexpr int FRAME_LEFT = 0;
constexpr int FRAME_TOP = 0;
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;

// The framework's idle text of the status bar's first pane.
const char* const IDLE_TEXT = "レディ";

// One item of the menu bar, under the menu of that title.
struct MenuItem {
    const char* menu;
    int command;
    const char* text;
};

constexpr MenuItem MENU_ITEMS[] = {
    {"ファイル(&F)", ID_APP_EXIT, "アプリケーションの終了(&X)"},
};

} // namespace

CMainFrame::CMainFrame()
    : view_(new ViewWidget(this)), statusPane_(new QLabel(QString::fromUtf8(IDLE_TEXT)))
{
    setCentralWidget(view_);
    statusBar()->addWidget(statusPane_, 1);
    buildMenus();
    move(FRAME_LEFT, FRAME_TOP);
    resize(FRAME_WIDTH, FRAME_HEIGHT);
    view_->setFocus();
}

void CMainFrame::setStatusText(const QString& text)
{
    statusPane_->setText(text);
    statusPane_->repaint();
}

void CMainFrame::buildMenus()
{
    QMenu* menu = nullptr;
    QString menuTitle;
    for (const MenuItem& item : MENU_ITEMS) {
        QString title = QString::fromUtf8(item.menu);
        if (!menu || title != menuTitle) {
            menu = menuBar()->addMenu(title);
            menuTitle = title;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
        int id = item.command;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
}

void CMainFrame::runCommand(int id)
{
    if (id == ID_APP_EXIT)
        close();
    else
        deliverCommand(id);
}
