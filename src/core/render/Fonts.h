#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <tuple>

class QPaintDevice;
struct LogicalFont;

// Makes the faces the drawings name resolve to installed look-alikes: "宋体"/"SimSun" to a
// Song (Ming) face, "arial" to a metric-compatible sans. Call once at start; calling again
// changes nothing.
void InstallFontSubstitutions();

// A canvas keeps the font of a label record under its face, height, weight and italic; the angle
// is not part of the font, it turns the painter.
using RecordFontKey = std::tuple<QByteArray, int, int, int>;
RecordFontKey RecordFontKeyOf(const LogicalFont& record);
// The face a record names.
QString RecordFaceName(const LogicalFont& record);
// The font a record asks for, built on font (a face of the record's name, set up the way the
// canvas draws). A negative height is the character height, the em size in pixels; a positive
// one the cell height (ascent plus descent) as measured on device; 0 a face of about 12 pixels.
QFont FontForRecord(const LogicalFont& record, QFont font, const QPaintDevice* device);
