/*
 * Copies the canvas picture to the screen and passes mouse positions to the tools as floats. Each
 * mouse handler requests a repaint afterwards, since a tool may have changed the picture.
 */
#include "window/PicCanvas.h"

#include "render/QImageCanvas.h"
#include "tools/ToolCommands.h"
#include "workspace/Workspace.h"

#include <QMouseEvent>
#include <QPainter>

PicCanvas::PicCanvas(QImageCanvas& canvas, Workspace& ws, QWidget* parent)
    : QWidget(parent), canvas_(canvas), ws_(ws)
{
    setObjectName(QStringLiteral("PicCanvas"));
    // Qt no longer clears the background first, so paintEvent must cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

void PicCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& image = canvas_.image();
    painter.drawImage(event->rect().topLeft(), image, event->rect());
    // Anything beyond the picture (only between a resize and the next paint) shows white.
    const QRegion outside = QRegion(event->rect()) - QRegion(image.rect());
    for (const QRect& r : outside)
        painter.fillRect(r, Qt::white);
}

// A collapsed widget still gets a picture: 0 by 300 becomes 1 by 300.
void PicCanvas::resizeEvent(QResizeEvent*) { canvas_.resize(qMax(1, width()), qMax(1, height())); }

void PicCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    CanvasMouseDown(ws_, MouseButtonCode(event->button()), float(p.x()), float(p.y()));
    update();
}

void PicCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    CanvasMouseMove(ws_, MouseButtonCode(event->buttons()), float(p.x()), float(p.y()));
    update();
}

void PicCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    CanvasMouseUp(ws_, MouseButtonCode(event->button()), float(p.x()), float(p.y()));
    update();
}
