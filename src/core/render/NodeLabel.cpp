#include "model/NumberText.h"
#include "render/Labels.h"

#include <algorithm>

int LabelSize(double scale, int largest)
{
    return int(std::clamp(RoundHalfEven(std::clamp(scale * 6, -1e6, 1e6)), 1.0, double(largest)));
}

void mDrawNodeLabel(Scene& scene, int16_t i)
{
    Canvas& canvas = scene.canvas;
    const NodeRecord& node = scene.state.gNViewArray[size_t(i)];
    canvas.SetFont(QStringLiteral("宋体"), NodeLabelSize(scene.view.mScale));
    const QString s = TrimSpaces(node.Label);
    if (s.isEmpty())
        return;
    int64_t xx, yy;
    xyW2S(scene.view, node.X, node.Y, xx, yy);
    const double tw = RoundHalfEven(canvas.TextWidth(s));
    const double th = RoundHalfEven(canvas.TextHeight(s));
    // Half pixels are allowed: the label is centred on the node's centre.
    canvas.SetTextPosition(double(xx) - tw / 2, double(yy) - th / 2);
    canvas.Print(s);
}
