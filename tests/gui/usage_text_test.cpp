// The usage text: the desktop's viewer, and the program's own window where
// the viewer cannot show it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "offscreen_application.h"
#include "platform/qt/usage_text.h"
#include "support/test_support.h"

namespace {

// The search word sits in the second and third lines (text blocks 1 and 2), and block 0 holds no
// copy of it, so the Ctrl+F test can tell the two matches apart and see the wrap back to the
// first.
const std::string TEXT = "利用方法\n検索語 は一行目に\n二行目にも 検索語\n";

struct UsageText : ::testing::Test {
    std::string dir = makeTempDir();
    std::string path = dir + "/Read Me 利用.txt";
    // An unset PATH is saved as an empty string, so TearDown always has something to put back.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    void SetUp() override
    {
        // The application object has to exist before any widget is made; it is built once and
        // shared by every test in the process.
        offscreenApplication();
        writeFile(path, std::vector<uint8_t>(TEXT.begin(), TEXT.end()));
    }
    void TearDown() override
    {
        // PATH is changed for the whole process by fakeViewer and by the missing-viewer case, so
        // it is put back here before the next test runs.
        setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }

    // A viewer of our own on PATH: it notes its arguments and ends with the
    // status given.
    void fakeViewer(int status)
    {
        // The script writes the argument count and then each argument, each followed by '|'. One
        // path therefore gives "1|<path>|". Because "$@" is quoted, the space in "Read Me" does
        // not split the path into two arguments.
        std::string script = "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + dir + "/args'\nexit " +
                             std::to_string(status) + "\n";
        writeFile(dir + "/xdg-open", std::vector<uint8_t>(script.begin(), script.end()));
        // Without the execute bit the PATH lookup would pass over the script.
        std::filesystem::permissions(dir + "/xdg-open", std::filesystem::perms::owner_all);
        // The fake viewer's folder comes first so it is found before any real xdg-open; /usr/bin
        // and /bin keep /bin/sh reachable for the script.
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    }

    // Waits for the viewer to have been reaped and what follows to be shown.
    static bool settle(QWidget& owner, bool windowExpected)
    {
        // Both waits must succeed, each within twice VIEWER_PATIENCE_MS: first the owner gains or
        // lacks a UsageTextWindow child as expected, then no QTimer child is left on the owner.
        return QTest::qWaitFor([&] { return (owner.findChild<UsageTextWindow*>() != nullptr) == windowExpected; },
                               VIEWER_PATIENCE_MS * 2) &&
               QTest::qWaitFor([&] { return owner.findChildren<QTimer*>().isEmpty(); }, VIEWER_PATIENCE_MS * 2);
    }
};

TEST_F(UsageText, TheViewerGetsThePathAsItsOneArgument)
{
    fakeViewer(0);
    QWidget owner;
    showWithDesktopViewer(QString::fromStdString(path), &owner);
    EXPECT_TRUE(settle(owner, false));
    std::vector<uint8_t> args = readFile(dir + "/args");
    EXPECT_EQ(std::string(args.begin(), args.end()), "1|" + path + "|");
    EXPECT_EQ(owner.findChild<UsageTextWindow*>(), nullptr) << "the viewer showed it";
}

TEST_F(UsageText, AFailingOrMissingViewerLeavesItToTheOwnWindow)
{
    fakeViewer(3);
    QWidget failing;
    showWithDesktopViewer(QString::fromStdString(path), &failing);
    EXPECT_TRUE(settle(failing, true));

    // With xdg-open deleted and PATH holding only its folder, no viewer can be found, so the
    // window is expected right away, without waiting in settle.
    setenv("PATH", dir.c_str(), 1);
    std::filesystem::remove(dir + "/xdg-open");
    QWidget missing;
    showWithDesktopViewer(QString::fromStdString(path), &missing);
    UsageTextWindow* window = missing.findChild<UsageTextWindow*>();
    ASSERT_NE(window, nullptr) << "shown at once";
    EXPECT_EQ(window->text()->toPlainText().toStdString(), TEXT);
    EXPECT_TRUE(window->text()->isReadOnly());
}

TEST_F(UsageText, CtrlFSearchesAndReturnFindsTheNextPlaceFromTheTopAgain)
{
    UsageTextWindow window(QString::fromStdString(path), nullptr);
    window.show();
    window.activateWindow();
    // Key clicks reach the window's shortcuts only once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.searchLine()->isVisible());
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window.searchLine()->isVisible());
    window.searchLine()->setText(QString::fromUtf8("検索語"));
    // The first line's, the second line's, then the first line's again.
    for (int block : {1, 2, 1}) {
        // Each Return moves the selection to the next match; after the last match it starts again
        // from the top.
        QTest::keyClick(window.searchLine(), Qt::Key_Return);
        QTextCursor found = window.text()->textCursor();
        EXPECT_EQ(found.selectedText().toStdString(), "検索語");
        EXPECT_EQ(found.blockNumber(), block);
    }
    QTest::keyClick(window.searchLine(), Qt::Key_Escape);
    EXPECT_FALSE(window.searchLine()->isVisible());
}

} // namespace
