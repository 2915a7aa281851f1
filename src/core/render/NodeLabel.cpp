/*
 * Sizes, measures and prints a node's label: PlaceNodeLabel sets the canvas font before measuring,
 * and mDrawNodeLabel prints while that font is still set.
 */
#include "model/NumberText.h"
#include "render/Labels.h"

#include <algorithm>

int LabelSize(double scale, int largest)
{
    // The inner clamp bounds the value before rounding and the int cast. The outer one needs
    // largest to be at least 1; scale 1.5 gives 9, or largest if that is smaller.
    return int(std::clamp(RoundHalfEven(std::clamp(scale * 6, -1e6, 1e6)), 1.0, double(largest)));
}

bool PlaceNodeLabel(Scene& scene, const NodeRecord& node, NodeLabelText& out)
{
    Canvas& canvas = scene.canvas;
    canvas.SetFont(QStringLiteral("宋体"), NodeLabelSize(scene.view.mScale));
    out.text = TrimSpaces(node.Label);
    if (out.text.isEmpty())
        return false;
    int64_t xx, yy;
    xyW2S(scene.view, node.X, node.Y, xx, yy);
    const double tw = RoundHalfEven(canvas.TextWidth(out.text));
    const double th = RoundHalfEven(canvas.TextHeight(out.text));
    // Half pixels are allowed: the label is centred on the node's centre.
    out.x = double(xx) - tw / 2;
    out.y = double(yy) - th / 2;
    out.height = th;
    return true;
}

void mDrawNodeLabel(Scene& scene, int16_t i)
{
    NodeLabelText label;
    if (!PlaceNodeLabel(scene, scene.state.gNViewArray[size_t(i)], label))
        return;
    scene.canvas.SetTextPosition(label.x, label.y);
    scene.canvas.Print(label.text);
}
