#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "model/Result.h"
#include "render/FreshPicture.h"
#include "render/Scene.h"
#include "view/ViewState.h"

#include <QImage>
#include <QSize>

// The picture the main window shows right after opening the drawing on a canvas of this size,
// with the overlay (when given) drawn over it on the live canvas, as the desktop draws a route:
// a fresh canvas and fresh scene state, the drawing range shown. The scene state and view the
// redraw left behind are handed out on request (to draw more over the picture). Needs a
// QGuiApplication for the fonts.
QImage RenderDrawing(const GraphModel& model, const DrawingRange& range, QSize size,
                     const PictureOverlay& overlay = {}, SceneState* stateOut = nullptr,
                     ViewState* viewOut = nullptr);

// Writes the picture as a PNG file that replaces path atomically. A failure says why the file
// could not be written, and blames the encoding only when the file system took every byte.
Result SavePng(const QImage& image, const QString& path);
