#include "platform/qt/about_dialog.h"

#include <QFontMetrics>
#include <algorithm>
#include <QLabel>
#include <QPushButton>

#include "app/commands.h"
#include "platform/qt/icons.h"

namespace {

const char* const CAPTION = "バージョン情報 Ochrelab";
const char* const FONT_FAMILY = "MS UI Gothic";
constexpr int FONT_POINTS = 9;
constexpr int ICON_PIXELS = 32;

// A rectangle of the dialog template, in dialog units.
struct DialogRect {
    int x, y, w, h;
};

constexpr DialogRect DIALOG_SIZE = {0, 0, 170, 62};
constexpr DialogRect ICON_AT = {14, 14, 0, 0};
constexpr DialogRect FIRST_LINE = {42, 14, 114, 8};
constexpr DialogRect SECOND_LINE = {42, 26, 114, 8};
constexpr DialogRect OK_BUTTON = {113, 41, 50, 14};

// Dialog units scale with the font: a quarter of the average character
// width across, an eighth of the line height down.
QRect pixelsOf(const DialogRect& r, int baseX, int baseY)
{
    return QRect(r.x * baseX / 4, r.y * baseY / 8, r.w * baseX / 4, r.h * baseY / 8);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(CAPTION));
    QFont font(QString::fromUtf8(FONT_FAMILY), FONT_POINTS);
    setFont(font);
    QFontMetrics metrics(font);
    int baseX = metrics.averageCharWidth();
    int baseY = metrics.height();

    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon(ICON_PIXELS));
    QRect iconAt = pixelsOf(ICON_AT, baseX, baseY);
    icon->setGeometry(iconAt.x(), iconAt.y(), ICON_PIXELS, ICON_PIXELS);

    const DialogRect* lineRects[] = {&FIRST_LINE, &SECOND_LINE};
    const char* lineTexts[] = {ABOUT_TEXT, ABOUT_SECOND_LINE};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QLabel(QString::fromUtf8(lineTexts[i]), this);
        QRect r = pixelsOf(*lineRects[i], baseX, baseY);
        // A fallback font may be wider than the one the template was made
        // for; the text must not be cut.
        r.setWidth(std::max(r.width(), metrics.horizontalAdvance(line->text())));
        r.setHeight(std::max(r.height(), metrics.height()));
        line->setGeometry(r);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(pixelsOf(OK_BUTTON, baseX, baseY));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    QRect size = pixelsOf(DIALOG_SIZE, baseX, baseY);
    setFixedSize(std::max(size.width(), childrenRect().right() + baseX), size.height());
}
