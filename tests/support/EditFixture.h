#pragma once

#include "render/QImageCanvas.h"
#include "support/FakePrompts.h"
#include "support/ModelBuilder.h"
#include "tools/MouseProtocol.h"
#include "tools/ToolCommands.h"
#include "workspace/Workspace.h"

#include <QImage>

constexpr QRgb kWhitePixel = 0xFFFFFFFF;
constexpr QRgb kBlackPixel = 0xFF000000;

// A workspace over a 600 x 300 canvas showing the world (0, 0)-(600, 300) at scale 1, so that
// world (x, y) sits at pixel (x, 300 - y).
struct EditFixture {
    QImageCanvas canvas{600, 300};
    FakePrompts prompts;
    FakeShell shell;
    Workspace ws{canvas, prompts, shell, QString()};

    EditFixture()
    {
        canvas.Clear();
        show(0, 0, 600, 300);
    }

    void show(float x1, float y1, float x2, float y2)
    {
        Scene scene = ws.sceneRefs();
        SetMap(scene, x1, y1, x2, y2);
    }
    // Nodes and lines straight into the tables, as a loaded drawing has them.
    int16_t node(int16_t x, int16_t y) { return AddTestNode(ws.model, x, y); }
    int16_t line(int16_t f, int16_t s) { return AddTestLine(ws.model, f, s); }
    // Node 1 at (100, 150), node 2 at (300, 150) and line 1 from 1 to 2: a horizontal line
    // across pixels 100..300 of row 150.
    void joinedPair()
    {
        node(100, 150);
        node(300, 150);
        line(1, 2);
    }
    // A press and release at a world point (pixel = world with y flipped).
    void clickWorld(float wx, float wy, int button = kMouseLeft) { click(wx, 300 - wy, button); }
    void click(float x, float y, int button = kMouseLeft)
    {
        CanvasMouseMove(ws, 0, x, y);
        CanvasMouseDown(ws, button, x, y);
        CanvasMouseUp(ws, button, x, y);
    }
    QRgb pixel(int x, int y) const { return canvas.image().pixel(x, y); }
    // Pixels other than white in the rectangle [x1, x2] x [y1, y2].
    int inkIn(int x1, int y1, int x2, int y2) const
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += pixel(x, y) != kWhitePixel;
        return n;
    }
    bool blank() const { return inkIn(0, 0, 599, 299) == 0; }
    QString invariants() const { return CheckModelInvariants(ws.model); }
};
