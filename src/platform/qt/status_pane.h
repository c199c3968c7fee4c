#pragma once
#include <QLabel>
#include <QStringList>

// The first pane of the status bar: always two lines high, so that the view
// keeps its size whatever the text; a text too long for one line wraps onto
// the second, what does not fit on two ends in an ellipsis, and the tooltip
// holds the whole text.
class StatusPane : public QLabel {
    Q_OBJECT
public:
    explicit StatusPane(const QString& text);

    // Shows a text and puts it whole into the tooltip.
    void showText(const QString& text);

    // The lines as the pane shows them at its present width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};
