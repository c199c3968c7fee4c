/*
 * Draws the toolbar pictures and the program icon with QPainter on transparent pixmaps.
 * toolbarIcon looks a command up in a table of drawing functions and runs the match on a 16 x 15
 * pixmap with a one-pixel ink pen already set. A command with no entry gives a blank, transparent
 * picture. programIcon draws on a 32-unit grid scaled to the requested size, with antialiasing.
 */
#include "platform/qt/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/commands.h"

namespace {

constexpr int BUTTON_WIDTH = 16;
constexpr int BUTTON_HEIGHT = 15;

const QColor INK(0x20, 0x20, 0x20);
const QColor PAPER(0xFF, 0xFF, 0xFF);
const QColor FOLDER(0xE8, 0xC0, 0x50);
const QColor DISK(0x30, 0x50, 0x90);
const QColor METAL(0xB0, 0xB0, 0xB0);
const QColor OCHRE(0xC8, 0x84, 0x2A);
const QColor OUTLINE_BLUE(0x1E, 0x3C, 0xB4);

// A sheet with its top-right corner folded by 4 pixels: the polygon cuts the corner, and the two
// lines draw the fold's crease with the current pen. The brush stays PAPER afterwards.
void page(QPainter& p, int x, int y, int w, int h)
{
    QPolygon sheet;
    sheet << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h) << QPoint(x, y + h);
    p.setBrush(PAPER);
    p.drawPolygon(sheet);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

void drawNew(QPainter& p)
{
    page(p, 3, 1, 10, 13);
}

void drawOpen(QPainter& p)
{
    // The back and tab of a folder, then a lighter flap, slanted to look opened.
    p.setBrush(FOLDER);
    p.drawRect(1, 4, 12, 9);
    p.drawRect(1, 3, 5, 1);
    p.setBrush(FOLDER.lighter(120));
    QPolygon flap;
    flap << QPoint(3, 7) << QPoint(15, 7) << QPoint(13, 13) << QPoint(1, 13);
    p.drawPolygon(flap);
}

void drawSave(QPainter& p)
{
    p.setBrush(DISK);
    p.drawRect(1, 1, 13, 13);
    p.setBrush(PAPER);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(METAL);
    p.drawRect(4, 9, 7, 5);
}

void drawCut(QPainter& p)
{
    // No brush, so the two ellipses are drawn as rings, not discs.
    p.setBrush(Qt::NoBrush);
    p.drawLine(5, 1, 9, 9);
    p.drawLine(10, 1, 6, 9);
    p.drawEllipse(2, 9, 4, 4);
    p.drawEllipse(9, 9, 4, 4);
}

void drawCopy(QPainter& p)
{
    page(p, 1, 1, 8, 10);
    // The second sheet is drawn last, so it covers part of the first.
    page(p, 6, 4, 8, 10);
}

void drawPaste(QPainter& p)
{
    p.setBrush(FOLDER.darker(130));
    p.drawRect(1, 2, 10, 12);
    p.setBrush(METAL);
    p.drawRect(4, 0, 4, 3);
    // The sheet is drawn last so that it lies on top of the board.
    page(p, 6, 5, 8, 9);
}

void drawPrint(QPainter& p)
{
    page(p, 4, 0, 8, 6);
    p.setBrush(METAL);
    p.drawRect(1, 6, 14, 6);
    p.setBrush(PAPER);
    p.drawRect(4, 10, 8, 4);
}

void drawAbout(QPainter& p)
{
    p.setBrush(OUTLINE_BLUE);
    p.drawEllipse(1, 0, 13, 13);
    // Qt angles are in sixteenths of a degree, and negative spans run clockwise: the arc from 180
    // degrees, turning 270 degrees clockwise, is the hook, and the line and point below it are the
    // stem and dot.
    p.setPen(QPen(PAPER, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(5, 2, 6, 6, 180 * 16, -270 * 16);
    p.drawLine(8, 8, 8, 9);
    p.drawPoint(8, 11);
}

// A curved arrow turning back (undo) or on (redo).
void drawTurn(QPainter& p, bool back)
{
    p.setPen(QPen(OUTLINE_BLUE, 2));
    p.setBrush(Qt::NoBrush);
    // Undo draws the upper half of the ellipse from 0 to 180 degrees, so it ends on the left at x
    // 3; redo draws from 180 degrees clockwise to the right end at x 13. The head is centred under
    // the end.
    p.drawArc(3, 4, 10, 9, back ? 0 : 180 * 16, back ? 180 * 16 : -180 * 16);
    // No pen, so the head is a solid triangle without a stroked edge.
    p.setPen(Qt::NoPen);
    p.setBrush(OUTLINE_BLUE);
    QPolygon head;
    if (back)
        head << QPoint(0, 8) << QPoint(6, 8) << QPoint(3, 12);
    else
        head << QPoint(10, 8) << QPoint(16, 8) << QPoint(13, 12);
    p.drawPolygon(head);
}

void drawUndo(QPainter& p)
{
    drawTurn(p, true);
}

void drawRedo(QPainter& p)
{
    drawTurn(p, false);
}

struct ButtonDrawing {
    int command;
    void (*draw)(QPainter&);
};

// Searched in full on each call, so the order does not matter; a command listed twice would be
// drawn twice on one picture.
constexpr ButtonDrawing BUTTON_DRAWINGS[] = {
    {ID_FILE_NEW, drawNew},   {ID_FILE_OPEN, drawOpen},   {ID_FILE_SAVE, drawSave},   {ID_EDIT_CUT, drawCut},
    {ID_EDIT_COPY, drawCopy}, {ID_EDIT_PASTE, drawPaste}, {ID_FILE_PRINT, drawPrint}, {ID_APP_ABOUT, drawAbout},
    {ID_EDIT_UNDO, drawUndo}, {ID_EDIT_REDO, drawRedo},
};

} // namespace

QIcon toolbarIcon(int command)
{
    QPixmap pixmap(BUTTON_WIDTH, BUTTON_HEIGHT);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Each call makes a new painter, so pen and brush changes inside a drawing reach no other
    // picture.
    p.setPen(QPen(INK, 1));
    for (const ButtonDrawing& b : BUTTON_DRAWINGS)
        if (b.command == command)
            b.draw(p);
    // Painting must end before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pixmap);
}

QPixmap programIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: size 16 scales by 0.5, so the 32-unit coordinates below fill the 16-pixel icon.
    p.scale(size / 32.0, size / 32.0);
    // A photograph with an ochre swath dotted like a thin density, and a
    // polygon outline around part of it.
    p.setPen(QPen(INK, 1));
    p.setBrush(QColor(0xDD, 0xE6, 0xEE));
    p.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(OCHRE);
    QPainterPath swath;
    swath.moveTo(4, 24);
    swath.cubicTo(10, 8, 18, 26, 28, 8);
    swath.lineTo(28, 16);
    swath.cubicTo(20, 30, 12, 14, 4, 28);
    swath.closeSubpath();
    p.drawPath(swath);
    p.setBrush(PAPER);
    // Dots on rows 8, 12, up to 24, 4 units apart: rows where y / 4 is even start at x 4 and the
    // others at x 6. For y 8, y / 4 is 2, giving x 4; for y 12 it is 3, giving x 6. Only points
    // inside the swath get a dot.
    for (int y = 8; y < 28; y += 4)
        for (int x = 4 + (y / 4) % 2 * 2; x < 29; x += 4)
            if (swath.contains(QPointF(x, y)))
                p.drawRect(QRectF(x, y, 1.2, 1.2));
    p.setPen(QPen(OUTLINE_BLUE, 1.6));
    p.setBrush(Qt::NoBrush);
    QPolygonF outline;
    outline << QPointF(6, 9) << QPointF(19, 6) << QPointF(25, 17) << QPointF(14, 25) << QPointF(7, 19);
    p.drawPolygon(outline);
    p.end();
    return pixmap;
}
