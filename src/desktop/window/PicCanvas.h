#pragma once

#include <QWidget>

class QImageCanvas;
struct Workspace;

// Shows the canvas picture and hands mouse events to the tools. The picture lives in the
// canvas, so covering or resizing the window never loses it; resizing does not redraw.
class PicCanvas : public QWidget
{
    Q_OBJECT

public:
    PicCanvas(QImageCanvas& canvas, Workspace& ws, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImageCanvas& canvas_;
    Workspace& ws_;
};
