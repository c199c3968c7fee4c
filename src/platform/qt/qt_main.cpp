#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/autosave.h"
#include "app/commands.h"
#include "app/ochrelab_view.h"
#include "platform/platform.h"
#include "platform/qt/icons.h"
#include "platform/qt/main_frame.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/view_dump.h"
#include "platform/qt/view_widget.h"

namespace {

// Where the framework keeps the program's settings.
const char* const SETTINGS_KEY = "アプリケーション ウィザードで生成されたローカル アプリケーション";
const char* const SETTINGS_APPLICATION = "Ochrelab";
constexpr int PROGRAM_ICON_PIXELS = 32;

// The file named on the command line, if any: the first argument that is
// not an option.
QString namedFile(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return arguments[i];
    return QString();
}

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

    QApplication::setWindowIcon(QIcon(programIcon(PROGRAM_ICON_PIXELS)));
    CMainFrame frame;

    // A named file is opened by the first paint in place of the sample,
    // named by its full path as File Open names a chosen file.
    QString named = namedFile(QCoreApplication::arguments());
    if (!named.isEmpty())
        setStartFile(QFileInfo(named).absoluteFilePath().toUtf8().constData());

    QtBackend backend(&frame);
    COchrelabView view;
    installPlatform(&backend, &view);
    installViewDump(&frame);
    frame.show();
    int status = app.exec();
    // The window closed: a clean exit.
    endAutosave();
    return status;
}
