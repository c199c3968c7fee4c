#pragma once
#include <QEvent>
#include <QPoint>
#include <QWidget>

// The view's window: hands the view's messages to the dispatcher and shows
// the retained framebuffer. It holds no data of the document.
class ViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ViewWidget(QWidget* parent = nullptr);

    // Moves the real pointer to a client point; the mouse move this would
    // produce is dropped, since the dispatcher delivers its own.
    void placePointer(int x, int y);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool firstPaintPosted_ = false;
    bool firstPaintDone_ = false;
    // The last key release: X auto-repeat sends a release and a press with
    // the same time, which Qt sometimes takes for a fresh press.
    quint32 releasedScanCode_ = 0;
    quint64 releasedAt_ = 0;
    bool echoExpected_ = false;
    QPoint echoPoint_;
    // Wheel rotation short of a whole step, kept for the next event: fine
    // wheels and touchpads send fractions of a step.
    int wheelRemainder_ = 0;
};
