/*
 * Builds the main window around the view widget: the menu bar and toolbar from fixed tables, a
 * status bar with a text pane and three lock-key indicators, and the settings kept between runs.
 * Menu items, toolbar buttons, recent entries and accelerators all end in runCommand. It checks
 * commandAvailable, then either handles the frame's own commands (exit, toolbar and status bar
 * toggles) or hands the id to deliverCommand. An application-wide event filter sees each key press
 * and release, refreshing the lock indicators and turning presses in this window into accelerator
 * commands. Settings are loaded at construction and saved after an accepted close and each
 * interpolation toggle.
 */
#include "platform/qt/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "app/accelerators.h"
#include "app/commands.h"
#include "app/ochrelab_view.h"
#include "app/recent_files.h"
#include "platform/platform.h"
#include "platform/qt/icons.h"
#include "platform/qt/key_map.h"
#include "platform/qt/lock_keys.h"
#include "platform/qt/status_pane.h"
#include "platform/qt/view_widget.h"

namespace {

// The place and size of a first start; restoreGeometry in loadSettings replaces them when a saved
// geometry exists.
constexpr int FRAME_LEFT = 0;
constexpr int FRAME_TOP = 0;
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;

// The framework's idle text of the status bar's first pane, and its title
// for a window whose view has not yet named an image.
const char* const UNTITLED_TITLE = "無題 - Ochrelab";

// An entry of command 0 in either table becomes a separator, so no command can use id 0.
constexpr int SEPARATOR = 0;

// One item of the menu bar, under the menu of that title. The prompt is the
// status-bar text while the item is pointed at, then after "\n" the tooltip.
struct MenuItem {
    // buildMenus compares titles by pointer and opens a new menu each time the title changes, so
    // one menu's items must share one constant and stand together.
    const char* menu;
    int command;
    const char* text;
    const char* prompt;
};

const char* const FILE_MENU = "ファイル(&F)";
const char* const EDIT_MENU = "編集(&E)";
const char* const VIEW_MENU = "表示(&V)";
const char* const HELP_MENU = "ヘルプ(&H)";

// Table order is menu order; the ID_FILE_MRU_FILE1 entry is the placeholder where the recent files
// are put.
constexpr MenuItem MENU_ITEMS[] = {
    {FILE_MENU, ID_FILE_NEW, "新規作成\tCtrl+N(&N)", "新しいドキュメントを作成します\n新規作成"},
    {FILE_MENU, ID_FILE_OPEN, "開く...\tCtrl+O(&O)", "既存のドキュメントを開きます\n開く"},
    {FILE_MENU, ID_FILE_SAVE, "上書き保存\tCtrl+S(&S)", "アクティブなドキュメントを上書きして保存します\n上書き保存"},
    {FILE_MENU, ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", "アクティブなドキュメントを新しい名前で保存します\n名前を付けて保存"},
    {FILE_MENU, SEPARATOR, nullptr, nullptr},
    {FILE_MENU, ID_FILE_PRINT, "印刷...\tCtrl+P(&P)", "アクティブなドキュメントを印刷します\n印刷"},
    {FILE_MENU, ID_FILE_PRINT_PREVIEW, "印刷プレビュー(&V)", "ページ全体を表示します\n印刷プレビュー"},
    {FILE_MENU, ID_FILE_PRINT_SETUP, "プリンタの設定(&R)...", "プリンタおよび印刷オプションを変更します\nプリンタの設定"},
    {FILE_MENU, SEPARATOR, nullptr, nullptr},
    {FILE_MENU, ID_FILE_MRU_FILE1, "最近使ったファイル", "このドキュメントを開きます\n最近使ったファイル"},
    {FILE_MENU, SEPARATOR, nullptr, nullptr},
    {FILE_MENU, ID_APP_EXIT, "アプリケーションの終了(&X)", "アプリケーションを終了します\n終了"},
    {EDIT_MENU, ID_EDIT_UNDO, "元に戻す\tCtrl+Z(&U)", "直前に行った動作を元に戻します\n元に戻す"},
    {EDIT_MENU, ID_EDIT_REDO, "やり直し\tCtrl+Y(&R)", "元に戻した動作をやり直します\nやり直し"},
    {EDIT_MENU, SEPARATOR, nullptr, nullptr},
    {EDIT_MENU, ID_EDIT_CUT, "切り取り\tCtrl+X(&T)", "選択範囲を切り取ってクリップボードに移動します\n切り取り"},
    {EDIT_MENU, ID_EDIT_COPY, "コピー\tCtrl+C(&C)", "選択範囲をコピーしてクリップボードに保存します\nコピー"},
    {EDIT_MENU, ID_EDIT_PASTE, "貼り付け\tCtrl+V(&P)", "クリップボードの内容を貼り付けます\n貼り付け"},
    {EDIT_MENU, SEPARATOR, nullptr, nullptr},
    {EDIT_MENU, ID_BRUSH_INTERPOLATION, "ブラシの軌跡を補間", ""},
    {VIEW_MENU, ID_VIEW_TOOLBAR, "ツール バー(&T)", "ツール バーの表示と非表示を切り替えます\nツール バー"},
    {VIEW_MENU, ID_VIEW_STATUS_BAR, "ステータス バー(&S)", "ステータス バーの表示と非表示を切り替えます\nステータス バー"},
    {HELP_MENU, ID_APP_ABOUT, "バージョン情報 Ochrelab(&A)...", "プログラムの情報とバージョンを表示します\nバージョン情報"},
    {HELP_MENU, ID_SHOW_README, "利用方法", "利用方法を表示します\n利用方法"},
};

constexpr int TOOLBAR_ITEMS[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
    SEPARATOR, ID_EDIT_UNDO, ID_EDIT_REDO, SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT,
};

// Holds the recent list as keys File1 to File RECENT_FILE_COUNT.
const char* const RECENT_GROUP = "Recent File List";
// The frame's own settings: the window and the options of the program.
const char* const SETTINGS_GROUP = "Settings";
const char* const GEOMETRY_KEY = "WindowGeometry";
const char* const STATE_KEY = "WindowState";
const char* const INTERPOLATION_KEY = "InterpolateBrush";

QString fromUtf8(const char* s)
{
    return QString::fromUtf8(s);
}

QLabel* indicatorPane(const char* text)
{
    auto* pane = new QLabel;
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    // The width fits the text plus 8 pixels, so the pane keeps its width while it is blank.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(fromUtf8(text)) + 8);
    // The text is kept as a property, so showIndicator can put it back after blanking.
    pane->setProperty("indicator", fromUtf8(text));
    return pane;
}

// An indicator shows its text while the lock is on and stays blank, at the
// same width, while it is off.
void showIndicator(QLabel* pane, bool on)
{
    pane->setText(on ? pane->property("indicator").toString() : QString());
}

} // namespace

CMainFrame::CMainFrame()
    : view_(new ViewWidget(this)), statusPane_(new StatusPane(fromUtf8(READY_TEXT)))
{
    setCentralWidget(view_);
    setWindowTitle(fromUtf8(UNTITLED_TITLE));
    buildMenus();
    buildToolBar();
    buildStatusBar();
    move(FRAME_LEFT, FRAME_TOP);
    resize(FRAME_WIDTH, FRAME_HEIGHT);
    // Runs after the menus and toolbar exist: it sets check marks on their actions, and
    // restoreState finds the toolbar by its object name.
    loadSettings();
    view_->setFocus();
    // Installed on the application, so the filter sees the key events of every widget, dialogs
    // included.
    qApp->installEventFilter(this);
    // No modifier bits yet: unless the X server can be asked, all three indicators start blank.
    refreshLockIndicators(0);
}

void CMainFrame::setStatusText(const QString& text)
{
    statusPane_->showText(text);
    // Repainted at once, not merely scheduled, so the text shows even when the caller keeps the
    // event loop busy.
    statusPane_->repaint();
}

QString CMainFrame::statusText() const
{
    return statusPane_->text();
}

void CMainFrame::buildMenus()
{
    QMenu* menu = nullptr;
    const char* menuTitle = nullptr;
    for (const MenuItem& item : MENU_ITEMS) {
        if (!menu || item.menu != menuTitle) {
            menu = menuBar()->addMenu(fromUtf8(item.menu));
            menuTitle = item.menu;
            if (item.menu == FILE_MENU)
                fileMenu_ = menu;
        }
        if (item.command == SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(fromUtf8(item.text));
        // value returns an empty string for a missing part, so an empty prompt gives an empty
        // status tip and tooltip.
        QStringList prompt = fromUtf8(item.prompt).split(QLatin1Char('\n'));
        action->setData(item.command);
        action->setStatusTip(prompt.value(0));
        action->setToolTip(prompt.value(1));
        action->setIconText(prompt.value(1));
        // A command without a picture gets an empty icon; icons show only on the toolbar.
        action->setIcon(toolbarIcon(item.command));
        action->setIconVisibleInMenu(false);
        // Set once here; afterwards refreshCommandStates updates only undo and redo.
        action->setEnabled(commandAvailable(item.command));
        // Keyed by command; a command listed twice would keep only its last action here.
        actions_.insert(item.command, action);
        int id = item.command;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
    recentPlaceholder_ = actions_.value(ID_FILE_MRU_FILE1);
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        actions_[id]->setCheckable(true);
        actions_[id]->setChecked(true);
    }
    actions_[ID_BRUSH_INTERPOLATION]->setCheckable(true);
    // Refilled every time the File menu opens, so it shows the list as it stands then.
    connect(fileMenu_, &QMenu::aboutToShow, this, &CMainFrame::fillRecentFiles);
    fillRecentFiles();
}

// The list's entries take the placeholder's place, numbered as the
// framework numbers them; the placeholder shows, greyed, only while the list
// is empty.
void CMainFrame::fillRecentFiles()
{
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        // Removed from the menu now and freed later by the event loop.
        a->deleteLater();
    }
    recentActions_.clear();
    QStringList recent = recentFiles();
    recentPlaceholder_->setVisible(recent.isEmpty());
    recentPlaceholder_->setEnabled(false);
    for (int i = 0; i < recent.size(); ++i) {
        // Example: the second entry reads "&2 " and its path in native separators, making 2 its
        // mnemonic, with id ID_FILE_MRU_FILE1 + 1.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(recent[i])), fileMenu_);
        int id = ID_FILE_MRU_FILE1 + i;
        a->setData(id);
        a->setStatusTip(recentPlaceholder_->statusTip());
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        // Each entry goes just above the placeholder, so the entries keep list order.
        fileMenu_->insertAction(recentPlaceholder_, a);
        recentActions_.append(a);
    }
}

void CMainFrame::buildToolBar()
{
    toolBar_ = new QToolBar(QString(), this);
    // saveState and restoreState identify the toolbar by this name.
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    // Matches the 16 x 15 pictures of toolbarIcon.
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : TOOLBAR_ITEMS) {
        if (id == SEPARATOR)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(actions_.value(id));
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    // The toolbar's own close box and the dock's menu keep the check mark
    // in step with what is shown.
    connect(toolBar_, &QToolBar::visibilityChanged, actions_[ID_VIEW_TOOLBAR], &QAction::setChecked);
}

void CMainFrame::buildStatusBar()
{
    capPane_ = indicatorPane("CAP");
    numPane_ = indicatorPane("NUM");
    scrlPane_ = indicatorPane("SCRL");
    statusBar()->addWidget(statusPane_, 1);
    statusBar()->addPermanentWidget(capPane_);
    statusBar()->addPermanentWidget(numPane_);
    statusBar()->addPermanentWidget(scrlPane_);
}

void CMainFrame::refreshCommandStates()
{
    // Only undo and redo are re-evaluated; every other action keeps the state buildMenus gave it.
    for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO})
        if (QAction* a = actions_.value(id))
            a->setEnabled(commandAvailable(id));
}

void CMainFrame::runCommand(int id)
{
    // An unavailable command is dropped, wherever it came from.
    if (!commandAvailable(id))
        return;
    switch (id) {
    case ID_APP_EXIT:
        close();
        return;
    case ID_VIEW_TOOLBAR:
        // The check mark follows the visibility the toggle produced.
        toolBar_->setVisible(!toolBar_->isVisible());
        actions_[id]->setChecked(toolBar_->isVisible());
        return;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        actions_[id]->setChecked(statusBar()->isVisible());
        return;
    case ID_BRUSH_INTERPOLATION:
        deliverCommand(id);
        // The view flips the option; the check mark is read back from brushInterpolation rather
        // than flipped here, and the settings are written at once.
        actions_[id]->setChecked(brushInterpolation());
        saveSettings();
        return;
    default:
        break;
    }
    deliverCommand(id);
}

QStringList CMainFrame::recentFiles() const
{
    QStringList list;
    for (int i = 0; i < gRecentFiles.count; ++i)
        list.append(QString::fromUtf8(gRecentFiles.paths[i]));
    return list;
}

void CMainFrame::loadSettings()
{
    QSettings settings;
    settings.beginGroup(fromUtf8(RECENT_GROUP));
    // Remembered last first, so that File1 ends at the top.
    for (int i = RECENT_FILE_COUNT; i >= 1; --i) {
        QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        // A missing or empty key is skipped, so a gap in the list adds no empty entry.
        if (!path.isEmpty())
            rememberRecentFile(path.toUtf8().constData());
    }
    settings.endGroup();
    settings.beginGroup(fromUtf8(SETTINGS_GROUP));
    // Off when the key is absent.
    setBrushInterpolation(settings.value(fromUtf8(INTERPOLATION_KEY), false).toBool());
    actions_[ID_BRUSH_INTERPOLATION]->setChecked(brushInterpolation());
    // The first start keeps the frame's own place and size.
    restoreGeometry(settings.value(fromUtf8(GEOMETRY_KEY)).toByteArray());
    restoreState(settings.value(fromUtf8(STATE_KEY)).toByteArray());
    // When no state was saved, restoreState leaves the toolbar as it is, and the check mark is
    // matched to whether it is hidden.
    actions_[ID_VIEW_TOOLBAR]->setChecked(!toolBar_->isHidden());
}

void CMainFrame::saveSettings()
{
    QSettings settings;
    settings.beginGroup(fromUtf8(RECENT_GROUP));
    // Keys beyond the current count are removed, so a shorter list leaves no old entries for the
    // next load.
    for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
        QString key = QStringLiteral("File%1").arg(i + 1);
        if (i < gRecentFiles.count)
            settings.setValue(key, QString::fromUtf8(gRecentFiles.paths[i]));
        else
            settings.remove(key);
    }
    settings.endGroup();
    settings.beginGroup(fromUtf8(SETTINGS_GROUP));
    settings.setValue(fromUtf8(INTERPOLATION_KEY), brushInterpolation());
    settings.setValue(fromUtf8(GEOMETRY_KEY), saveGeometry());
    settings.setValue(fromUtf8(STATE_KEY), saveState());
}

void CMainFrame::refreshLockIndicators(quint32 nativeModifiers)
{
    // Kept so that window activation can refresh with the last known bits.
    lastNativeModifiers_ = nativeModifiers;
    LockKeyState locks = lockKeyState(nativeModifiers);
    showIndicator(capPane_, locks.caps);
    showIndicator(numPane_, locks.num);
    showIndicator(scrlPane_, locks.scroll);
}

bool CMainFrame::takeAccelerator(QKeyEvent* e)
{
    Qt::KeyboardModifiers held = e->modifiers();
    // Presses with Meta held are never accelerators and go on to the widget.
    if (held.testFlag(Qt::MetaModifier))
        return false;
    unsigned modifiers = (held.testFlag(Qt::ShiftModifier) ? MOD_SHIFT : 0) |
                         (held.testFlag(Qt::ControlModifier) ? MOD_CTRL : 0) |
                         (held.testFlag(Qt::AltModifier) ? MOD_ALT : 0);
    // F6 is mapped here because windowsKeyOf returns 0 for it; the event's native scan code is
    // passed as the X keycode.
    unsigned vk = e->key() == Qt::Key_F6 ? VK_F6 : windowsKeyOf(e->key(), held, e->nativeScanCode());
    int command = routeKeyPress(vk, modifiers);
    // Zero or less means the key is no accelerator, and the focused widget gets it.
    if (command <= 0)
        return false;
    QAction* item = actions_.value(command);
    // An accelerator key is consumed even when its item is missing or disabled, so the widget
    // never sees it.
    if (item && item->isEnabled())
        runCommand(command);
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // When the view refuses, the window stays open and the settings are not saved.
    if (!deliverCloseRequest()) {
        e->ignore();
        return;
    }
    saveSettings();
    e->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(e);
        refreshLockIndicators(key->nativeModifiers());
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only presses aimed at widgets of this window are taken as accelerators; releases only
        // refresh the indicators.
        if (e->type() == QEvent::KeyPress && widget && widget->window() == this && takeAccelerator(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        // Like the framework: a prompt while an item is pointed at, then the
        // idle text.
        QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        // An empty tip, sent when the pointer leaves an item, brings back the idle text.
        setStatusText(tip.isEmpty() ? fromUtf8(READY_TEXT) : tip);
        return true;
    }
    if (e->type() == QEvent::WindowActivate)
        refreshLockIndicators(lastNativeModifiers_);
    return QMainWindow::event(e);
}
