#include "offscreen_application.h"

#include <cstdlib>
#include <string>

#include "support/test_support.h"

QApplication& offscreenApplication()
{
    static int argc = 1;
    static char name[] = "qt_backend_tests";
    static char* argv[] = {name, nullptr};
    static std::string home = makeTempDir();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    // Settings go to a directory of the test's own.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    // Never destroyed: Qt's own statics (the input devices of synthetic key
    // events) would otherwise go before it at exit.
    static QApplication& app = *new QApplication(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8("アプリケーション ウィザードで生成されたローカル アプリケーション"));
    QCoreApplication::setApplicationName(QStringLiteral("Ochrelab"));
    return app;
}
