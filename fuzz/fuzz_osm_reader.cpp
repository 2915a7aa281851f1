// The OpenStreetMap reader: any bytes end in a network or a refusal, never a crash; a network
// made holds together (pieces within the points, arcs within the pieces) and can be searched.
// The format is told from the first bytes, as the files' own: XML, bzip2, else PBF blocks.
#include "osm/OsmMath.h"
#include "osm/OsmStreets.h"
#include "streets/StreetIndex.h"
#include "streets/StreetSearch.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseStreetMath(&OsmStreetMath());
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = bytes.startsWith('<')     ? QStringLiteral("in.osm")
                         : bytes.startsWith("BZh") ? QStringLiteral("in.osm.bz2")
                                                   : QStringLiteral("in.osm.pbf");
    const StreetProfile profile = size % 3 == 0   ? StreetProfile::Car
                                  : size % 3 == 1 ? StreetProfile::Bike
                                                  : StreetProfile::Foot;
    StreetBuilder builder;
    QStringList notes;
    if (!ReadOsmStreets(bytes, name, profile, builder, notes))
        return 0;
    const StreetNetwork net = builder.build(2);
    for (size_t p = 0; p < net.pieces.size(); ++p)
        if (net.pieces[p].from >= net.junctionCount || net.pieces[p].to >= net.junctionCount ||
            net.pointEnd(uint32_t(p)) < net.pieces[p].firstPoint + 2)
            std::abort();
    if (net.pieces.empty())
        return 0;
    const StreetIndex index(net);
    StreetSearch search(net);
    const StreetPoint a = net.points.front(), b = net.points.back();
    const auto sa = index.snap(a, 1e9), sb = index.snap(b, 1e9);
    if (!sa || !sb || sa->distance > 1e-6 || sb->distance > 1e-6)
        std::abort();
    const StreetRoute r = search.route(*sa, *sb);
    if (r.found && (r.points.empty() || !(r.length >= 0)))
        std::abort();
    // As routes reads: lengths on first use, led by the chord bounds, snapped by a pass. The
    // same route length as the plain search's.
    StreetNetwork bounded = net;
    for (const StreetPiece& piece : bounded.pieces)
        piece.length = -1;
    BoundStreetPieces(bounded, 2);
    const StreetIndex pass(bounded, false);
    const auto pa = pass.snap(a, 1e9), pb = pass.snap(b, 1e9);
    if (!pa || !pb || pa->segment != sa->segment || pb->segment != sb->segment)
        std::abort();
    StreetSearch led(bounded);
    const StreetRoute l = led.route(*pa, *pb);
    if (l.found != r.found || (r.found && std::abs(l.length - r.length) > 1e-9 * (1 + r.length)))
        std::abort();
    return 0;
}
