#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "render/Canvas.h"
#include "view/ViewState.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

// Drawn over the finished picture with the view it was drawn in (the route, say).
using PictureOverlay = std::function<void(Canvas&, const ViewState&)>;

// The picture RenderDrawing makes, as an SVG document or a one-page PDF of the same size in
// pixels (1/96 inch): figures as vector paths, labels as text (the PDF embeds the subsets of
// the faces it uses). title goes into the document's metadata. Empty on failure. Needs a
// QGuiApplication for the fonts.
QByteArray SvgPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay = {});
QByteArray PdfPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay = {});
