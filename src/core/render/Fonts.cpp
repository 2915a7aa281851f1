#include "render/Fonts.h"

#include "render/LogicalFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

void InstallFontSubstitutions()
{
    // fontconfig alone maps the Song faces to whatever CJK font it finds first (often a sans or
    // a Japanese face), so name the faces explicitly, in order of preference. The Song face of
    // the system draws Latin letters in a plain serif; AR PL UMing's own Latin draws "l" like "1"
    // ("NodeLabe1"), so Latin text comes from Liberation Serif and every Han character, which it
    // lacks, from the Song face after it. Qt keeps each substitute once, so a second call adds
    // nothing.
    const QStringList song = {QStringLiteral("Liberation Serif"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
}

namespace
{

// A font asked for with a height of 0 gets its default size: about a 12 pixel face.
constexpr int kDefaultPixelHeight = 12;

int RecordWeight(const LogicalFont& record)
{
    return record.weight <= 0 ? 400 : std::clamp(int(record.weight), 1, 1000);
}

} // namespace

QString RecordFaceName(const LogicalFont& record)
{
    return QString::fromLatin1(record.faceName,
                               int(qstrnlen(record.faceName, sizeof record.faceName)));
}

RecordFontKey RecordFontKeyOf(const LogicalFont& record)
{
    const QByteArray face(record.faceName, int(qstrnlen(record.faceName, sizeof record.faceName)));
    return {face, int(record.height), RecordWeight(record), int(record.italic)};
}

QFont FontForRecord(const LogicalFont& record, QFont font, const QPaintDevice* device)
{
    font.setWeight(QFont::Weight(RecordWeight(record)));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    if (record.height < 0) {
        font.setPixelSize(std::max(1, -int(record.height)));
    } else {
        const int cell = record.height == 0 ? kDefaultPixelHeight : int(record.height);
        font.setPixelSize(cell);
        const double actual = QFontMetricsF(font, device).height();
        if (actual > 0)
            font.setPixelSize(std::max(1, int(std::lround(cell * cell / actual))));
    }
    return font;
}
