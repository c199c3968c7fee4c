#pragma once
#include <QDialog>

// Dialog 100, the About box: the program icon, the version line, a line of
// our own and OK, laid out in dialog units of its font.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
