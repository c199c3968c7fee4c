// The Qt frame without a display: its menus, toolbar, status bar, About box
// and the way key combinations are shared between the frame and the view.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <cstdlib>

#include "app/commands.h"
#include "app/ochrelab_view.h"
#include "app/recent_files.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/main_frame.h"
#include "platform/qt/status_pane.h"
#include "platform/qt/view_widget.h"
#include "offscreen_application.h"
#include "support/test_support.h"

namespace {

// A view that only notes the keys and commands it is given.
struct NotingView : ViewHandlers {
    // Virtual keys passed to onKeyDown, in order of arrival.
    std::vector<unsigned> keys;
    // Command ids passed to onCommand, in order of arrival.
    std::vector<int> commands;
    void onPaint() override {}
    void onKeyDown(unsigned key, unsigned, unsigned) override { keys.push_back(key); }
    void onMouseMove(int, int) override {}
    void onLButtonDown(int, int) override {}
    void onRButtonDown(int, int) override {}
    void onLButtonDblClk(int, int) override {}
    void onMButtonDblClk(int, int) override {}
    void onCommand(int id) override { commands.push_back(id); }
};

// Starts the offscreen application and installs the recording backend and this view, so every
// frame built in a test hands its keys and commands to view; gtest builds a fresh fixture per
// test, so the lists start empty.
struct Frame : ::testing::Test {
    RecordingBackend backend;
    NotingView view;
    void SetUp() override
    {
        offscreenApplication();
        installPlatform(&backend, &view);
    }
};

// Converts to a UTF-8 std::string so Japanese texts compare with the literals in the tables.
std::string text(const QString& s)
{
    return s.toStdString();
}

TEST_F(Frame, MenuBarHoldsEveryItemInOrderWithItsCommandAndState)
{
    CMainFrame frame;
    struct Item {
        const char* menu;
        int command; // 0: separator
        const char* text;
        bool enabled;
    };
    // Every visible item across the menu bar, in order; the command id comes from the action's
    // data(), and 0 marks a separator, whose text and state go unchecked.
    const Item expected[] = {
        {"ファイル(&F)", 57600, "新規作成\tCtrl+N(&N)", false},
        {"ファイル(&F)", 57601, "開く...\tCtrl+O(&O)", true},
        {"ファイル(&F)", 57603, "上書き保存\tCtrl+S(&S)", true},
        {"ファイル(&F)", 57604, "名前を付けて保存(&A)...", true},
        {"ファイル(&F)", 0, "", false},
        {"ファイル(&F)", 57607, "印刷...\tCtrl+P(&P)", false},
        {"ファイル(&F)", 57609, "印刷プレビュー(&V)", false},
        {"ファイル(&F)", 57606, "プリンタの設定(&R)...", false},
        {"ファイル(&F)", 0, "", false},
        {"ファイル(&F)", 57616, "最近使ったファイル", false},
        {"ファイル(&F)", 0, "", false},
        {"ファイル(&F)", 57665, "アプリケーションの終了(&X)", true},
        {"編集(&E)", 57643, "元に戻す\tCtrl+Z(&U)", false},
        {"編集(&E)", 57644, "やり直し\tCtrl+Y(&R)", false},
        {"編集(&E)", 0, "", false},
        {"編集(&E)", 57635, "切り取り\tCtrl+X(&T)", false},
        {"編集(&E)", 57634, "コピー\tCtrl+C(&C)", false},
        {"編集(&E)", 57637, "貼り付け\tCtrl+V(&P)", false},
        {"編集(&E)", 0, "", false},
        {"編集(&E)", 32783, "ブラシの軌跡を補間", true},
        {"表示(&V)", 59392, "ツール バー(&T)", true},
        {"表示(&V)", 59393, "ステータス バー(&S)", true},
        {"ヘルプ(&H)", 57664, "バージョン情報 Ochrelab(&A)...", true},
        {"ヘルプ(&H)", 32772, "利用方法", true},
    };
    size_t i = 0;
    for (QAction* menuAction : frame.menuBar()->actions()) {
        for (QAction* a : menuAction->menu()->actions()) {
            // Hidden actions take no place in the expected list.
            if (!a->isVisible())
                continue;
            // Stops before reading past the table if the menus hold extra items; the check after
            // the loops catches too few.
            ASSERT_LT(i, std::size(expected));
            const Item& e = expected[i++];
            SCOPED_TRACE(e.text);
            EXPECT_EQ(text(menuAction->text()), e.menu);
            EXPECT_EQ(a->isSeparator(), e.command == 0);
            if (e.command == 0)
                continue;
            EXPECT_EQ(a->data().toInt(), e.command);
            EXPECT_EQ(text(a->text()), e.text);
            EXPECT_EQ(a->isEnabled(), e.enabled);
        }
    }
    EXPECT_EQ(i, std::size(expected));
}

TEST_F(Frame, ToolbarHasThirteenPlacesSharingTheMenuStates)
{
    CMainFrame frame;
    QToolBar* bar = frame.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // 0 marks a separator; the other places carry command ids that also appear in the menus.
    const int expected[] = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 57607, 57664};
    QList<QAction*> places = bar->actions();
    ASSERT_EQ(places.size(), 13);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(places[i]->isSeparator(), expected[i] == 0);
        if (expected[i] == 0)
            continue;
        // Each place must be the menu's own QAction, so enabling or disabling an item changes
        // both.
        EXPECT_EQ(places[i], frame.action(expected[i]));
        EXPECT_FALSE(places[i]->icon().isNull());
        // Only open, save and About start enabled, matching the menu table.
        EXPECT_EQ(places[i]->isEnabled(), expected[i] == 57601 || expected[i] == 57603 || expected[i] == 57664);
    }
}

TEST_F(Frame, StatusBarShowsReadyThenCapNumScrl)
{
    CMainFrame frame;
    QList<QLabel*> panes;
    for (QLabel* pane : frame.statusBar()->findChildren<QLabel*>())
        panes.append(pane);
    // Pane 0 holds the message; panes 1 to 3 are the Caps, Num and Scroll lock indicators, which
    // read empty while off.
    ASSERT_EQ(panes.size(), 4);
    EXPECT_EQ(text(frame.statusText()), "レディ");
    // Without a keyboard to ask, the locks read from a key event's native
    // modifiers: Caps Lock 0x2, Num Lock 0x10.
    frame.refreshLockIndicators(0x2 | 0x10);
    EXPECT_EQ(text(panes[1]->text()), "CAP");
    EXPECT_EQ(text(panes[2]->text()), "NUM");
    EXPECT_EQ(text(panes[3]->text()), "");
    // With only Num Lock on, the Caps pane clears.
    frame.refreshLockIndicators(0x10);
    EXPECT_EQ(text(panes[1]->text()), "");
    EXPECT_EQ(text(panes[2]->text()), "NUM");
}

TEST_F(Frame, PromptWhilePointedAtThenReady)
{
    CMainFrame frame;
    // Leaving a pointed item returns to the ready text, not to whatever text was shown before.
    frame.setStatusText(QStringLiteral("RGB"));
    QStatusTipEvent pointed(frame.action(ID_FILE_OPEN)->statusTip());
    QApplication::sendEvent(&frame, &pointed);
    EXPECT_EQ(frame.statusText(), frame.action(ID_FILE_OPEN)->statusTip());
    EXPECT_FALSE(frame.statusText().isEmpty());
    // An empty status tip marks that the pointer has left the item.
    QStatusTipEvent left{QString()};
    QApplication::sendEvent(&frame, &left);
    EXPECT_EQ(text(frame.statusText()), "レディ");
}

TEST_F(Frame, AcceleratorsAreTakenByTheFrameEvenWhenDisabled)
{
    CMainFrame frame;
    struct Press {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<unsigned> keys;
        std::vector<int> commands;
    };
    const Press presses[] = {
        {"Ctrl+O opens", Qt::Key_O, Qt::ControlModifier, {}, {ID_FILE_OPEN}},
        {"Ctrl+S saves", Qt::Key_S, Qt::ControlModifier, {}, {ID_FILE_SAVE}},
        {"Ctrl+C no handler", Qt::Key_C, Qt::ControlModifier, {}, {}},
        {"Ctrl+V no handler", Qt::Key_V, Qt::ControlModifier, {}, {}},
        {"Ctrl+P disabled", Qt::Key_P, Qt::ControlModifier, {}, {}},
        {"Ctrl+N disabled", Qt::Key_N, Qt::ControlModifier, {}, {}},
        {"Ctrl+Z with nothing to undo", Qt::Key_Z, Qt::ControlModifier, {}, {}},
        {"Ctrl+Y is the frame's, not 'Y'", Qt::Key_Y, Qt::ControlModifier, {}, {}},
        {"Ctrl+Shift+Z is the frame's, not 'Z'", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {}, {}},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, {}, {}},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, {}, {}},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, {}, {}},
        {"keypad Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier | Qt::KeypadModifier, {}, {}},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, {}, {}},
        {"Alt+Q is no key of the view", Qt::Key_Q, Qt::AltModifier, {}, {}},
        {"Ctrl+Q is not an accelerator", Qt::Key_Q, Qt::ControlModifier, {'Q'}, {}},
        {"Ctrl+Shift+S is not Ctrl+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, {'S'}, {}},
        {"plain Delete", Qt::Key_Delete, Qt::NoModifier, {0x2E}, {}},
        {"plain Insert", Qt::Key_Insert, Qt::NoModifier, {0x2D}, {}},
        {"plain S", Qt::Key_S, Qt::NoModifier, {'S'}, {}},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        // The view's lists accumulate, so each press is checked on its own.
        view.keys.clear();
        view.commands.clear();
        QKeyEvent press(QEvent::KeyPress, p.key, p.modifiers);
        // Sent to the view widget. A combination the frame owns never reaches onKeyDown, and
        // reaches onCommand only for an enabled item with a handler, as Ctrl+O and Ctrl+S; other
        // combinations arrive as the plain virtual key.
        QApplication::sendEvent(frame.view(), &press);
        EXPECT_EQ(view.keys, p.keys);
        EXPECT_EQ(view.commands, p.commands);
    }
}

TEST_F(Frame, MenuCommandsRouteToTheViewOrTheFrame)
{
    CMainFrame frame;
    // Triggered items and runCommand both reach onCommand; copy, which has no handler, does not.
    frame.action(ID_APP_ABOUT)->trigger();
    frame.action(ID_SHOW_README)->trigger();
    frame.action(ID_FILE_OPEN)->trigger();
    frame.runCommand(ID_FILE_SAVE);
    frame.runCommand(ID_FILE_SAVE_AS);
    frame.runCommand(ID_EDIT_COPY);
    EXPECT_EQ(view.commands,
              (std::vector<int>{ID_APP_ABOUT, ID_SHOW_README, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS}));

    // Shown first, because Qt reports children of a hidden window as not visible; the toolbar and
    // status bar items then hide their bars inside the frame without a command to the view.
    frame.show();
    QToolBar* bar = frame.findChild<QToolBar*>();
    frame.action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame.action(ID_VIEW_TOOLBAR)->isChecked());
    frame.action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_TRUE(view.commands.size() == 5) << "the bars are the frame's own";
}

TEST_F(Frame, RecentFilesAreListedRoutedToTheViewAndKept)
{
    QSettings().clear();
    gRecentFiles.count = 0;
    // c is remembered twice, so it moves to the front; with four kept, a falls off, leaving c, e,
    // d, b.
    for (const char* name : {"/a.bmp", "/b.bmp", "/c.bmp", "/d.bmp", "/e.bmp", "/c.bmp"})
        rememberRecentFile(name);
    const QStringList list{"/c.bmp", "/e.bmp", "/d.bmp", "/b.bmp"};
    CMainFrame frame;
    EXPECT_EQ(frame.recentFiles(), list);
    QMenu* file = frame.menuBar()->actions().value(0)->menu();
    // Entries are filled in when the File menu is about to show; each reads "&n path" and carries
    // the command ID_FILE_MRU_FILE1 + n - 1.
    emit file->aboutToShow();
    QStringList entries;
    for (QAction* a : file->actions())
        if (a->isVisible() && a->data().toInt() >= ID_FILE_MRU_FILE1 && a->data().toInt() < ID_FILE_MRU_FILE1 + 4)
            entries.append(a->text());
    EXPECT_EQ(entries, (QStringList{"&1 /c.bmp", "&2 /e.bmp", "&3 /d.bmp", "&4 /b.bmp"}));

    frame.saveSettings();
    // Emptying the global before building another frame makes it read the list back from the saved
    // settings.
    gRecentFiles.count = 0;
    CMainFrame again;
    EXPECT_EQ(again.recentFiles(), list) << "kept in the settings";

    // The view opens an entry; the frame only passes the command on.
    frame.runCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(view.commands, std::vector<int>{ID_FILE_MRU_FILE1 + 1});
    // The global and the settings are emptied so later tests start without recent files.
    gRecentFiles.count = 0;
    QSettings().clear();
}

TEST_F(Frame, ContinuousBrushIsACheckItemOffByDefaultAndKeptInTheSettings)
{
    QSettings().clear();
    // Turned on first, so the check after construction shows the frame reset it from empty
    // settings.
    setBrushInterpolation(true);
    CMainFrame first;
    EXPECT_FALSE(brushInterpolation()) << "off without settings";
    QAction* item = first.action(ID_BRUSH_INTERPOLATION);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    // The item's command goes to the view like any other.
    item->trigger();
    EXPECT_EQ(view.commands, std::vector<int>{ID_BRUSH_INTERPOLATION});

    // With the setting stored, a new frame turns the global on and checks its item.
    QSettings().setValue(QStringLiteral("Settings/InterpolateBrush"), true);
    CMainFrame again;
    EXPECT_TRUE(brushInterpolation());
    EXPECT_TRUE(again.action(ID_BRUSH_INTERPOLATION)->isChecked());
    // Both the global and the settings are restored for later tests.
    setBrushInterpolation(false);
    QSettings().clear();
}

TEST(AboutBox, ShowsIconVersionOwnLineAndOk)
{
    // This test has no fixture, so it starts the application itself.
    offscreenApplication();
    CAboutDlg about;
    EXPECT_EQ(text(about.windowTitle()), "バージョン情報 Ochrelab");
    QStringList texts;
    int icons = 0;
    // A label with a pixmap counts as the icon; the rest are the text lines, in order.
    for (QLabel* label : about.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            ++icons;
        else
            texts.append(label->text());
    }
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8(ABOUT_TEXT), QString::fromUtf8(ABOUT_SECOND_LINE)}));
    QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(text(buttons[0]->text()), "OK");
    EXPECT_TRUE(buttons[0]->isDefault());
}

TEST_F(Frame, StatusPaneIsTwoLinesHighWrapsElidesAndTipsTheWholeText)
{
    const QString density = QString::fromUtf8(
        "塗装密度の修正（マウスカーソルを目的の領域に置いて、｛9／Ins、0／Del｝キーで密度を変更します。'U'キーでこの機能は解除されます。）");
    CMainFrame frame;
    frame.show();
    StatusPane* pane = frame.findChild<StatusPane*>();
    ASSERT_NE(pane, nullptr);
    // The pane reserves two lines of its font even when the text needs only one.
    EXPECT_GE(pane->height(), 2 * pane->fontMetrics().lineSpacing());
    const QSize view = frame.view()->size();

    frame.setStatusText(QString::fromUtf8("レディ"));
    EXPECT_EQ(pane->shownLines(), QStringList{QString::fromUtf8("レディ")});

    // At the frame's 800 pixels the density text takes both lines, whole.
    frame.setStatusText(density);
    QStringList lines = pane->shownLines();
    EXPECT_EQ(lines.size(), 2);
    // Joining the lines gives back the whole text, so at this width the wrap drops nothing.
    EXPECT_EQ(lines.join(QString()), density);
    EXPECT_EQ(pane->toolTip(), density);
    // The pane's two lines are already part of the layout, so long text takes no room from the
    // view.
    EXPECT_EQ(frame.view()->size(), view) << "the view keeps its size";

    // In a narrow window the second line ends in an ellipsis; the tooltip
    // still holds it all.
    frame.resize(300, 600);
    // The resize reaches the layout only once pending events are processed.
    QApplication::processEvents();
    lines = pane->shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // Without its ellipsis, the shown text is a prefix of the message.
    EXPECT_TRUE(density.startsWith(lines[0] + lines[1].chopped(1)));
    EXPECT_EQ(pane->toolTip(), density);
    EXPECT_EQ(frame.statusText(), density);
}

TEST_F(Frame, PlaceSizeAndToolbarAreKeptBetweenRuns)
{
    // Cleared so the first frame starts with no saved place.
    QSettings().clear();
    {
        // Scoped so the first frame is closed and destroyed before the second is built; the second
        // frame then finds its place, size and toolbar state in the settings.
        CMainFrame first;
        EXPECT_EQ(first.pos(), QPoint(0, 0)) << "the first start keeps the frame's own place";
        EXPECT_EQ(first.size(), QSize(800, 600));
        first.show();
        first.move(40, 30);
        first.resize(700, 500);
        first.runCommand(ID_VIEW_TOOLBAR);
        first.close();
    }
    CMainFrame second;
    second.show();
    EXPECT_EQ(second.pos(), QPoint(40, 30));
    EXPECT_EQ(second.size(), QSize(700, 500));
    EXPECT_FALSE(second.findChild<QToolBar*>()->isVisible());
    EXPECT_FALSE(second.action(ID_VIEW_TOOLBAR)->isChecked());
    // Clears what the first frame stored, so later tests start from default settings.
    QSettings().clear();
}

} // namespace
