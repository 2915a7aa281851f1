/*
 * Drives one drawing from model to pixels for the render tests. Nodes and lines go into the model
 * first, then setMap draws them for a window on the canvas, and pixel and count read the resulting
 * image. Whatever is added after setMap needs another call to show.
 */
#pragma once

#include "model/GraphModel.h"
#include "render/Fonts.h"
#include "render/QImageCanvas.h"
#include "render/Scene.h"
#include "support/ModelBuilder.h"

#include <QImage>

// Builds drawings in code and holds everything one redraw touches.
struct SceneFixture {
    explicit SceneFixture(int w = 400, int h = 200) : canvas(w, h) { InstallFontSubstitutions(); }

    int16_t node(int16_t x, int16_t y, int16_t radius = 5, Rgb color = kBlack)
    {
        return AddTestNode(model, x, y, {}, false,
                           {radius, {int32_t(color), 0, int32_t(kWhite), 1}});
    }
    int16_t line(int16_t f, int16_t s, Rgb color = kBlack, const QString& label = {})
    {
        return AddTestLine(model, f, s, label, false, {int32_t(color), 0, 0, 1});
    }
    Scene scene() { return Scene{canvas, view, model, state}; }
    void setMap(float x1, float y1, float x2, float y2)
    {
        Scene s = scene();
        SetMap(s, x1, y1, x2, y2);
    }
    Rgb pixel(int x, int y) const
    {
        const QImage& img = canvas.image();
        // A square may reach over the edge of the image, so points outside give this fixed value
        // instead of being read.
        if (!img.rect().contains(x, y))
            return 0xFFFFFFFFu;
        return FromQColor(img.pixelColor(x, y));
    }
    // Pixels of a colour within a square around (x, y).
    int count(int x, int y, int half, Rgb color) const
    {
        int n = 0;
        // Both ends are included: a half of 2 looks at 5 by 5 pixels.
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                n += pixel(x + dx, y + dy) == color;
        return n;
    }

    GraphModel model;
    ViewState view;
    SceneState state;
    QImageCanvas canvas;
};
