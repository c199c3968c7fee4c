#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/ochrelab_view.h"
#include "platform/platform.h"
#include "platform/qt/main_frame.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/view_dump.h"
#include "platform/qt/view_widget.h"

namespace {

// Where the framework keeps the program's settings.
const char* const SETTINGS_KEY = "アプリケーション ウィザードで生成されたローカル アプリケーション";
const char* const SETTINGS_APPLICATION = "Ochrelab";

} // namespace

int runQtProgram(int argc, char** argv)
{
    // The view's client points are screen pixels: GetPixel and SetPixel
    // address single pixels of the photograph.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8(SETTINGS_KEY));
    QCoreApplication::setApplicationName(QString::fromUtf8(SETTINGS_APPLICATION));

    // The standard dialogs speak the program's language.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    CMainFrame frame;
    QtBackend backend(&frame);
    COchrelabView view;
    installPlatform(&backend, &view);
    installViewDump(frame.view());
    frame.show();
    return app.exec();
}
