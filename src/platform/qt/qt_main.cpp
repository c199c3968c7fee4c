#include <QApplication>

int runQtProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
