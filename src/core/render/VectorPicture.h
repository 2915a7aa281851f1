#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "render/FreshPicture.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// The picture RenderDrawing makes, as an SVG document or a one-page PDF of the same size in
// pixels (1/96 inch): figures as vector paths, labels as text (the PDF embeds the subsets of
// the faces it uses). title goes into the document's metadata. Empty on failure. Needs a
// QGuiApplication for the fonts.
QByteArray SvgPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay = {});
QByteArray PdfPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay = {});
