/*
 * Draws the status bar's first pane itself: the QLabel keeps the text and tooltip, shownLines
 * breaks that text into at most two lines at the present width, and paintEvent centres those lines
 * vertically. The size hints fix the height at two line spacings and ask for only eight average
 * characters of width, so a text never resizes the bar.
 */
#include "platform/qt/status_pane.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int SHOWN_LINES = 2;
// The narrowest the pane asks for: the status bar's other panes and the
// frame's width decide, never the length of a text.
constexpr int MIN_WIDTH_CHARS = 8;

} // namespace

StatusPane::StatusPane(const QString& text) : QLabel(text)
{
    setToolTip(text);
    // An ignored horizontal policy lets the status bar set the width; the height is fixed at two
    // lines.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

void StatusPane::showText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

QStringList StatusPane::shownLines() const
{
    QStringList lines;
    // At least one pixel, so a pane not yet laid out still breaks its text into lines.
    const int width = std::max(contentsRect().width(), 1);
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < SHOWN_LINES; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        bool last = i == SHOWN_LINES - 1;
        QString rest = text().mid(line.textStart());
        // The last line shown takes all that is left, cut to fit.
        lines.append(last ? fontMetrics().elidedText(rest, Qt::ElideRight, width)
                          : text().mid(line.textStart(), line.textLength()));
        if (last)
            break;
    }
    layout.endLayout();
    return lines;
}

QSize StatusPane::sizeHint() const
{
    QFontMetrics metrics = fontMetrics();
    QMargins m = contentsMargins();
    return {metrics.averageCharWidth() * MIN_WIDTH_CHARS + m.left() + m.right(),
            metrics.lineSpacing() * SHOWN_LINES + m.top() + m.bottom()};
}

QSize StatusPane::minimumSizeHint() const
{
    return sizeHint();
}

void StatusPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QRect r = contentsRect();
    QFontMetrics metrics = fontMetrics();
    QStringList lines = shownLines();
    // Centres the lines: with a content height of 40, a line spacing of 15 and one line, top is 12
    // below the rect's top.
    int top = r.top() + (r.height() - metrics.lineSpacing() * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
        painter.drawText(QPoint(r.left(), top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
}
