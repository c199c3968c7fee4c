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
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool firstPaintPosted_ = false;
    bool firstPaintDone_ = false;
    bool echoExpected_ = false;
    QPoint echoPoint_;
};
