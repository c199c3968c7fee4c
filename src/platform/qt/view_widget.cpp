/*
 * Passes Qt input to the view's dispatcher as Windows-style calls (virtual keys, client
 * coordinates, whole wheel steps) and paints whatever region Qt asks for from the retained surface
 * that viewDC() returns. Start-up is split in two: showEvent posts one FirstPaintEvent, and only
 * when the event loop delivers it does deliverPaint run and do later resizes reach deliverResize.
 * Until then a resize only resizes the surface. placePointer and mouseMoveEvent share the echo
 * fields, so the single move caused by warping the pointer is dropped.
 */
#include "platform/qt/view_widget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/platform.h"
#include "platform/qt/key_map.h"

namespace {

// The first paint runs from the event loop, never from inside show().
const QEvent::Type FirstPaintEvent = static_cast<QEvent::Type>(QEvent::User + 1);

} // namespace

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent)
{
    // paintEvent draws over each region itself, so Qt is told not to erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Tracking makes mouseMoveEvent receive moves while no button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ViewWidget::placePointer(int x, int y)
{
    QPoint global = mapToGlobal(QPoint(x, y));
    // When the pointer already sits there, no move event will follow, so no echo is armed.
    if (QCursor::pos() == global)
        return;
    QCursor::setPos(global);
    // An echo is only expected for a point inside the widget, because mouseMoveEvent drops points
    // outside it anyway.
    echoExpected_ = rect().contains(x, y);
    echoPoint_ = QPoint(x, y);
}

bool ViewWidget::event(QEvent* e)
{
    if (e->type() == FirstPaintEvent) {
        // The flag is set before delivering, so any resize from here on goes to the dispatcher.
        firstPaintDone_ = true;
        deliverPaint();
        return true;
    }
    return QWidget::event(e);
}

void ViewWidget::paintEvent(QPaintEvent* e)
{
    const ViewSurface& s = viewDC();
    QPainter painter(this);
    for (const QRect& r : e->region()) {
        // Each rectangle of the region is clipped to the surface. For example, with a 640x480
        // surface, the rectangle at (600,0) of size 100x50 becomes 40x50.
        QRect shown = r.intersected(QRect(0, 0, s.width(), s.height()));
        if (shown.isEmpty())
            continue;
        // The surface leaves the top byte zero; RGB32 wants it set.
        QImage block(shown.size(), QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y) {
            // The row offset is computed in size_t so a large surface cannot overflow int.
            const uint32_t* src = s.pixels() + static_cast<size_t>(shown.top() + y) * s.width() + shown.left();
            auto* dst = reinterpret_cast<uint32_t*>(block.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                dst[x] = src[x] | 0xFF000000u;
        }
        painter.drawImage(shown.topLeft(), block);
    }
}

void ViewWidget::resizeEvent(QResizeEvent*)
{
    // Before the first paint the surface only follows the size: the work
    // starts once the window is shown.
    if (firstPaintDone_)
        deliverResize(width(), height());
    else
        viewDC().resize(width(), height());
}

void ViewWidget::showEvent(QShowEvent*)
{
    // showEvent runs on every show; the flag posts the first paint only once.
    if (firstPaintPosted_)
        return;
    firstPaintPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(FirstPaintEvent));
}

void ViewWidget::keyPressEvent(QKeyEvent* e)
{
    // Alt chords are left ignored, so Qt passes them on to the parent widget.
    if (e->modifiers().testFlag(Qt::AltModifier)) {
        e->ignore();
        return;
    }
    unsigned vk = windowsKeyOf(e->key(), e->modifiers(), e->nativeScanCode());
    // windowsKeyOf gives 0 for a key with no virtual-key code, and that key is passed on in the
    // same way.
    if (vk == 0) {
        e->ignore();
        return;
    }
    // A press is a repeat when Qt says so, or when it carries the scan code and timestamp of the
    // release just before it.
    bool repeat = e->isAutoRepeat() ||
                  (releasedScanCode_ != 0 && e->nativeScanCode() == releasedScanCode_ && e->timestamp() == releasedAt_);
    deliverKeyDown(vk, keyFlagsOf(vk, repeat));
}

void ViewWidget::keyReleaseEvent(QKeyEvent* e)
{
    // Kept only for keyPressEvent's repeat test.
    releasedScanCode_ = e->nativeScanCode();
    releasedAt_ = e->timestamp();
    QWidget::keyReleaseEvent(e);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    bool echo = echoExpected_ && p == echoPoint_;
    // The echo is one-shot: the next move clears it whether or not it matched.
    echoExpected_ = false;
    // Without a capture, Windows sends moves only inside the client area.
    if (echo || !rect().contains(p))
        return;
    deliverMouseMove(p.x(), p.y());
}

void ViewWidget::mousePressEvent(QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    // Only left and right presses are delivered.
    if (e->button() == Qt::LeftButton)
        deliverLButtonDown(p.x(), p.y());
    else if (e->button() == Qt::RightButton)
        deliverRButtonDown(p.x(), p.y());
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    // Double clicks are delivered for the left and middle buttons only.
    if (e->button() == Qt::LeftButton)
        deliverLButtonDblClk(p.x(), p.y());
    else if (e->button() == Qt::MiddleButton)
        deliverMButtonDblClk(p.x(), p.y());
}

void ViewWidget::wheelEvent(QWheelEvent* e)
{
    wheelRemainder_ += e->angleDelta().y();
    // Integer division truncates toward zero, so the remainder keeps its sign. Two half-step
    // deltas give 0 steps, then 1. A total of minus one and a half steps gives -1 and keeps minus
    // half a step.
    int steps = wheelRemainder_ / WHEEL_DELTA;
    wheelRemainder_ -= steps * WHEEL_DELTA;
    unsigned keys = 0;
    if (e->modifiers().testFlag(Qt::ControlModifier))
        keys |= MK_CONTROL;
    if (e->modifiers().testFlag(Qt::ShiftModifier))
        keys |= MK_SHIFT;
    QPoint p = e->position().toPoint();
    if (steps != 0)
        deliverMouseWheel(p.x(), p.y(), steps, keys);
    // The event is accepted even when no whole step is reached yet, so the fraction is not passed
    // to the parent.
    e->accept();
}
