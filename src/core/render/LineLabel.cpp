#include "model/NumberText.h"
#include "render/Labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The label angle is measured with this value of pi, so a line at 45 degrees on the screen
// gets 45.02 degrees and a nearly vertical one a little over 90.
constexpr double kPi = 3.14;

int64_t Rnd(double v) { return int64_t(RoundHalfEven(v)); }

} // namespace

LogicalFont LabelFont(int size, int32_t escapement)
{
    // A negative height asks for the character height without internal leading: 1.2 pixels per
    // unit of label size.
    LogicalFont font;
    font.height = int32_t(RoundHalfEven(-18.0 * size / 15.0));
    font.escapement = escapement;
    font.weight = 400;
    font.charSet = 1;
    font.setFaceName(QByteArrayLiteral("arial"));
    return font;
}

float LineLabelAngle(int64_t xx1, int64_t yy1, int64_t xx2, int64_t yy2)
{
    if (xx1 == xx2)
        return yy2 < yy1 ? 90.0f : 270.0f;
    if (yy1 == yy2)
        return xx1 <= xx2 ? 0.0f : 180.0f;
    const double a = std::atan(std::fabs(double(yy2 - yy1)) / std::fabs(double(xx2 - xx1)));
    const double d = a / kPi * 180;
    const bool up = yy2 < yy1;
    const bool right = xx2 > xx1;
    if (up)
        return float(right ? d : 180 - d);
    return float(right ? 360 - d : 180 + d);
}

LineLabelPlacement ComputeLineLabel(int64_t xx1, int64_t yy1, int64_t xx2, int64_t yy2, int tw,
                                    int th)
{
    LineLabelPlacement out;
    out.angle = LineLabelAngle(xx1, yy1, xx2, yy2);
    const float tenths = out.angle * 10.0f;
    out.escapement = int32_t(RoundHalfEven(tenths));

    const double mx = RoundHalfEven((double(xx1) + double(xx2)) / 2);
    const double my = RoundHalfEven((double(yy1) + double(yy2)) / 2);
    if (xx1 == xx2) {
        out.x = xx1 - th - 2;
        out.y = Rnd(yy2 < yy1 ? my + tw / 2.0 : my - tw / 2.0);
        return out;
    }
    if (yy1 == yy2) {
        out.x = Rnd(mx - tw / 2.0);
        out.y = yy1 - th - 2;
        return out;
    }
    const float t = float(std::atan(std::fabs(double(yy2 - yy1)) / std::fabs(double(xx2 - xx1))));
    const double c = std::cos(double(t));
    const double s = std::sin(double(t));
    const double h = tw / 2.0;
    const double g = th + 2;
    const bool up = yy2 < yy1;
    const bool right = xx2 > xx1;
    // Start of the text, half its width back from the midpoint, then one text height plus two
    // pixels out to the text's upper side.
    const double x0 = RoundHalfEven(right ? mx - h * c : mx + h * c);
    const double y0 = RoundHalfEven(up ? my + h * s : my - h * s);
    out.y = Rnd(right ? y0 - g * c : y0 + g * c);
    out.x = Rnd(up ? x0 - g * s : x0 + g * s);
    return out;
}

bool PlaceLineLabel(const Scene& scene, const LineRecord& line, LineLabelText& out)
{
    double x1, y1, x2, y2;
    if (!GetLineEndPoints(scene.model, line.Fnode, line.Snode, x1, y1, x2, y2))
        return false;
    int64_t xx1, yy1, xx2, yy2;
    xyW2S(scene.view, float(RoundHalfEven(x1)), float(RoundHalfEven(y1)), xx1, yy1);
    xyW2S(scene.view, float(RoundHalfEven(x2)), float(RoundHalfEven(y2)), xx2, yy2);

    out.text = TrimSpaces(line.Label);
    if (out.text.isEmpty())
        return false;
    const float angle = LineLabelAngle(xx1, yy1, xx2, yy2);
    out.font = LabelFont(LineLabelSize(scene.view.mScale), int32_t(RoundHalfEven(angle * 10.0f)));
    const QSizeF size = scene.canvas.DeviceTextSize(out.font, out.text);
    out.width = int(RoundHalfEven(size.width()));
    out.height = int(RoundHalfEven(size.height()));
    out.place = ComputeLineLabel(xx1, yy1, xx2, yy2, out.width, out.height);
    return true;
}

void mDrawLineLabel(Scene& scene, int16_t i)
{
    LineLabelText label;
    if (!PlaceLineLabel(scene, scene.state.gLViewArray[size_t(i)], label))
        return;
    // The label borrows the font for one output; the canvas font stays as it was.
    scene.canvas.SetTextPosition(double(label.place.x), double(label.place.y));
    scene.canvas.PrintWithFont(label.font, label.text);
}
