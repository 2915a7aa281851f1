// The street network in memory: the one-way rules of the profiles, the nearest-segment grid
// against a look at every segment, and the early-stopping search against a plain one.

#include "osm/OsmMath.h"
#include "osm/OsmStreets.h"
#include "streets/Geodesic.h"
#include "streets/StreetIndex.h"
#include "streets/StreetSearch.h"

#include <QMap>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

// Checks the street code against answers worked out by simpler, slower means. Networks come from a
// StreetBuilder, filled by hand, by the OSM reader or by a seeded random grid; a StreetIndex snaps
// positions onto their pieces, and a StreetSearch joins two snaps to a route. Snaps are held
// against a scan of the segments, routes against an all-pairs table or lengths summed by hand. The
// index and the search are made after the network is complete, bounds included. Declaring
// StreetProfile a metatype lets it stand in a test table column.
Q_DECLARE_METATYPE(StreetProfile)

namespace
{

// -1 not a street, else the StreetDirection as a number.
int DirectionOf(StreetProfile profile, const QString& tags)
{
    // Owns the bytes that the lookup below hands out as bare pointers, so it must outlive the call
    // and stay unchanged during it.
    QMap<QByteArray, QByteArray> map;
    // Tags are written "key=value key=value". Neither part may hold a space, and a pair without
    // "=" would leave kv[1] out of range. A key given twice keeps its last value.
    for (const QString& pair : tags.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split(QLatin1Char('='));
        map.insert(kv[0].toUtf8(), kv[1].toUtf8());
    }
    // The rules ask for tags by key through this callback; an absent key answers null, which
    // differs from a tag with an empty value.
    const std::optional<StreetDirection> d =
        OsmStreetDirection(profile, [&map](const char* key) -> const char* {
            const auto it = map.constFind(QByteArray(key));
            return it == map.constEnd() ? nullptr : it->constData();
        });
    return d ? int(*d) : -1;
}

// kLeftOut has to equal the -1 that DirectionOf gives for an empty result, so that one int column
// can hold both the directions and "not a street".
constexpr int kBoth = int(StreetDirection::Both), kAlong = int(StreetDirection::Forward),
              kAgainst = int(StreetDirection::Backward), kLeftOut = -1;

// A grid of streets round lon0, lat0: rows and columns of junctions spacing degrees apart,
// each street with a bent middle vertex, some one way, some missing.
StreetNetwork RandomCity(int side, uint32_t seed, bool geographic = true, bool measure = true)
{
    // The draws depend on the seed and side alone, not on geographic or measure, so two calls that
    // differ only in those flags lay out the same streets in the same order. The search test
    // relies on this to compare junctions by number across two networks.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    // The factor 1.6 on longitude below makes up for the narrowing of a degree at this latitude:
    // cos 52.5° is about 0.61, and 1.6 * 0.61 is about 0.97, so the blocks come out nearly square.
    const double lon0 = 13.4, lat0 = 52.5, step = 0.001;
    StreetBuilder builder(geographic);
    // Middle vertices count up from a million while junctions use 1 to side * side, 144 for a side
    // of 12. The ranges must not meet, or a bend would become a shared vertex and cut the streets
    // there. A side below 1000 keeps them apart.
    int64_t nextId = 1'000'000;
    const auto id = [side](int r, int c) { return int64_t(r) * side + c + 1; };
    const auto at = [&](int r, int c) {
        return StreetPoint{lon0 + c * step * 1.6, lat0 + r * step};
    };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            for (int dir = 0; dir < 2; ++dir) {
                // dir 0 goes to the next column, dir 1 to the next row, so no street of the grid
                // is laid twice.
                const int r2 = r + dir, c2 = c + 1 - dir;
                // The bounds are tested first, so a street off the edge uses up no random number.
                // About one in seven of the others is dropped, which leaves gaps and dead ends.
                if (r2 >= side || c2 >= side || rng() % 7 == 0)
                    continue;
                const StreetPoint a = at(r, c), b = at(r2, c2);
                // The bend moves by up to 0.3 of a step each way. The initialisers in braces run
                // left to right, so the x draw comes before the y draw on any compiler.
                const StreetPoint mid{(a.x + b.x) / 2 + jitter(rng) * step,
                                      (a.y + b.y) / 2 + jitter(rng) * step};
                const int64_t ids[3] = {id(r, c), nextId++, id(r2, c2)};
                const StreetPoint points[3] = {a, mid, b};
                // One street in five runs forward, one backward and three both ways, so some
                // junction pairs are reachable in one direction only, or not at all.
                const uint32_t kind = rng() % 5;
                const StreetDirection d = kind == 0   ? StreetDirection::Forward
                                          : kind == 1 ? StreetDirection::Backward
                                                      : StreetDirection::Both;
                builder.addStreet(ids, points, 3, d, QStringLiteral("S%1").arg(rng() % 4));
            }
    return builder.build(3, measure);
}

// Every junction to every other by Floyd and Warshall over the pieces.
std::vector<std::vector<double>> AllPairs(const StreetNetwork& net)
{
    const size_t n = net.junctionCount;
    // Infinity marks a pair without a route. It survives the additions below without overflow, and
    // the search test reads it as "not found".
    std::vector<std::vector<double>> d(n, std::vector<double>(n, INFINITY));
    for (size_t j = 0; j < n; ++j)
        d[j][j] = 0;
    for (uint32_t p = 0; p < net.pieces.size(); ++p) {
        const StreetPiece& piece = net.pieces[p];
        // Two pieces may join the same pair of junctions, so the shorter one is kept instead of
        // the last one seen. The flag asks for travel against the piece's point order, and a
        // one-way piece fills one of the two cells.
        if (net.allows(p, false))
            d[piece.from][piece.to] = std::min(d[piece.from][piece.to], piece.length);
        if (net.allows(p, true))
            d[piece.to][piece.from] = std::min(d[piece.to][piece.from], piece.length);
    }
    // The junction passed through must be the outermost loop: after round k the table holds the
    // shortest routes whose inner junctions are all numbered k or less. For a city of side 9 that
    // is at most 81 cubed, about 531,000 steps.
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
    return d;
}

// Takes segment k, from point k to point k + 1. The caller must keep both in one piece, since the
// points of all pieces share one array.
double SegmentDistance(const StreetNetwork& net, const StreetPoint& q, uint32_t k)
{
    // The distance along a short segment falls, then rises: a ternary search finds its least.
    const StreetPoint& a = net.points[k];
    const StreetPoint& b = net.points[k + 1];
    const auto at = [&](double t) {
        return net.distance(q, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    };
    double lo = 0, hi = 1;
    // Each round keeps two thirds of the interval, so 50 rounds narrow it to about 1.6e-9 of the
    // segment.
    for (int i = 0; i < 50; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    // The search only closes in on an end and never lands on it, so both ends are measured too; a
    // nearest point at a vertex is then exact.
    return std::min({at(0), at(1), at((lo + hi) / 2)});
}

// Adds up the steps between neighbouring points, so a list of one point or none has length 0. It
// lets a route's drawn geometry be checked apart from the length the search reports.
double PolylineLength(const StreetNetwork& net, const std::vector<StreetPoint>& points)
{
    double sum = 0;
    for (size_t k = 1; k < points.size(); ++k)
        sum += net.distance(points[k - 1], points[k]);
    return sum;
}

} // namespace

class TestStreets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the first test, so the distances, builders and searches below all
    // work with the OSM math already in place.
    void initTestCase() { UseStreetMath(&OsmStreetMath()); }

    // Each row puts one set of tags before one profile. Rows that share their tags but not their
    // profile show where the profiles part ways, such as a one-way residential street: along for
    // car and bike, both ways on foot.
    void oneWayRules_data()
    {
        QTest::addColumn<StreetProfile>("profile");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("direction");
        const StreetProfile car = StreetProfile::Car, bike = StreetProfile::Bike,
                            foot = StreetProfile::Foot;
        QTest::newRow("yes") << car << "highway=residential oneway=yes" << kAlong;
        QTest::newRow("true") << car << "highway=residential oneway=true" << kAlong;
        QTest::newRow("1") << car << "highway=residential oneway=1" << kAlong;
        QTest::newRow("-1") << car << "highway=residential oneway=-1" << kAgainst;
        QTest::newRow("reverse") << car << "highway=residential oneway=reverse" << kAgainst;
        QTest::newRow("no") << car << "highway=residential oneway=no" << kBoth;
        // A value that is none of the known ones does not close a direction; the street stays open
        // both ways.
        QTest::newRow("other value") << car << "highway=residential oneway=alternating" << kBoth;
        QTest::newRow("roundabout") << car << "highway=primary junction=roundabout" << kAlong;
        QTest::newRow("circular") << car << "highway=tertiary junction=circular" << kAlong;
        // An explicit oneway tag outranks the direction a roundabout implies: "no" opens it both
        // ways, and "-1" in the next row turns it round.
        QTest::newRow("roundabout, oneway no")
            << car << "highway=primary junction=roundabout oneway=no" << kBoth;
        QTest::newRow("roundabout, oneway -1")
            << car << "highway=primary junction=roundabout oneway=-1" << kAgainst;
        // A motorway and its links are one way without any oneway tag; a trunk road is not.
        QTest::newRow("motorway") << car << "highway=motorway" << kAlong;
        QTest::newRow("motorway_link") << car << "highway=motorway_link" << kAlong;
        QTest::newRow("trunk") << car << "highway=trunk" << kBoth;
        // The next rows drop the way altogether, by the kind of road, by its being an area, or by
        // an access tag that shuts cars out.
        QTest::newRow("car footway") << car << "highway=footway" << kLeftOut;
        QTest::newRow("car railway") << car << "railway=rail" << kLeftOut;
        QTest::newRow("car area") << car << "highway=service area=yes" << kLeftOut;
        QTest::newRow("car private") << car << "highway=service access=private" << kLeftOut;
        QTest::newRow("car motorcar no") << car << "highway=residential motorcar=no" << kLeftOut;
        QTest::newRow("car motor_vehicle no")
            << car << "highway=residential motor_vehicle=no" << kLeftOut;
        QTest::newRow("bike oneway") << bike << "highway=residential oneway=yes" << kAlong;
        // The bicycle's own tag lifts the general one-way rule, here for a cyclist riding against
        // the cars.
        QTest::newRow("bike oneway:bicycle no")
            << bike << "highway=residential oneway=yes oneway:bicycle=no" << kBoth;
        QTest::newRow("bike roundabout") << bike << "highway=primary junction=roundabout" << kAlong;
        QTest::newRow("bike cycleway") << bike << "highway=cycleway" << kBoth;
        QTest::newRow("bike steps") << bike << "highway=steps" << kLeftOut;
        QTest::newRow("bike bicycle no") << bike << "highway=residential bicycle=no" << kLeftOut;
        QTest::newRow("bike trunk") << bike << "highway=trunk" << kLeftOut;
        // Walkers are bound neither by oneway nor by a roundabout's direction, and the bicycle ban
        // further down does not touch them.
        QTest::newRow("foot oneway") << foot << "highway=residential oneway=yes" << kBoth;
        QTest::newRow("foot roundabout") << foot << "highway=primary junction=roundabout" << kBoth;
        QTest::newRow("foot steps") << foot << "highway=steps" << kBoth;
        QTest::newRow("foot bicycle no") << foot << "highway=residential bicycle=no" << kBoth;
        QTest::newRow("foot no") << foot << "highway=footway foot=no" << kLeftOut;
        QTest::newRow("foot motorway") << foot << "highway=motorway_link" << kLeftOut;
        QTest::newRow("foot trunk_link") << foot << "highway=trunk_link" << kLeftOut;
    }
    void oneWayRules()
    {
        QFETCH(StreetProfile, profile);
        QFETCH(QString, tags);
        QFETCH(int, direction);
        QCOMPARE(DirectionOf(profile, tags), direction);
    }

    // A junction at every shared vertex and every end, streets cut there, each piece's length
    // its segments' geodesic lengths.
    void builderSplitsAtSharedVertices()
    {
        StreetBuilder builder;
        // Vertex 2 lies inside one street and is shared with no other, so it stays a bend. Vertex
        // 3 belongs to both streets and cuts the first into 1-2-3 and 3-4.
        const int64_t a[4] = {1, 2, 3, 4};
        const StreetPoint pa[4] = {{0, 0}, {0.001, 0}, {0.002, 0}, {0.003, 0}};
        const int64_t b[2] = {-9, 3}; // meets the first street at its third vertex
        const StreetPoint pb[2] = {{0.002, 0.001}, {0.002, 0}};
        builder.addStreet(a, pa, 4, StreetDirection::Both, QStringLiteral("A"));
        builder.addStreet(b, pb, 2, StreetDirection::Forward, QStringLiteral("B"));
        const StreetNetwork net = builder.build();
        QCOMPARE(net.junctionCount, 4u); // -9, 1, 3, 4
        QCOMPARE(net.pieces.size(), size_t(3));
        // Two segments in 1-2-3, one in 3-4 and one in the second street.
        QCOMPARE(net.segmentCount(), uint64_t(4));
        // The first piece spans two equal steps along the equator, so its length must be twice
        // that of one step.
        QVERIFY(std::abs(net.pieces[0].length - 2 * GeodesicDistance(0, 0, 0.001, 0)) < 1e-6);
        QCOMPARE(net.names[net.pieces[2].name], QStringLiteral("B"));
        // An arc is a direction of travel that a piece allows: two each for the two pieces of A
        // and one for B make five.
        QCOMPARE(net.arcs.size(), size_t(5)); // B one way
    }

    // Nodes found by id however the file lists them: the street's vertices come out where
    // its nodes are, a node given twice where it was given last, a missing one cutting the way.
    void readerFindsNodes_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QByteArray>("after"); // nodes after the way
        QTest::addColumn<QString>("points");   // x of each piece's vertices, pieces by '|'
        QTest::addColumn<bool>("cut");
        const QByteArray n1 = "<node id=\"1\" lat=\"0\" lon=\"1\"/>",
                         n2 = "<node id=\"2\" lat=\"0\" lon=\"2\"/>",
                         n3 = "<node id=\"3\" lat=\"0\" lon=\"3\"/>";
        // This id does not fit in 32 bits and lies far from its neighbours 1 and 3, so neither
        // narrow ids nor a table indexed by id would do.
        const QByteArray far2 = "<node id=\"90000000002\" lat=\"0\" lon=\"2\"/>";
        QTest::newRow("by id") << n1 + n2 + n3 << QByteArray() << "1 2 3" << false;
        QTest::newRow("backwards") << n3 + n2 + n1 << QByteArray() << "1 2 3" << false;
        // Node 2 is first put at longitude 7 and at the end at 2; the later position has to win,
        // even with another node between the two.
        QTest::newRow("given twice") << n1 + "<node id=\"2\" lat=\"0\" lon=\"7\"/>" + n3 + n2
                                     << QByteArray() << "1 2 3" << false;
        // Without node 2 the way falls into two lone vertices, 1 and 3. Neither makes a segment,
        // so no piece is expected.
        QTest::newRow("missing") << n1 + n3 << QByteArray() << "" << true;
        // Nodes are looked up when the way is read, so one that follows it counts as missing, just
        // as in the row before.
        QTest::newRow("after the way") << n1 + n3 << n2 << "" << true;
        QTest::newRow("far apart ids") << n1 + far2 + n3 << QByteArray() << "1 2 3" << false;
    }
    void readerFindsNodes()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QByteArray, after);
        QFETCH(QString, points);
        QFETCH(bool, cut);
        // The middle reference of the way has to name whichever id the row's nodes use.
        const bool far = nodes.contains("90000000002");
        const QByteArray way = QByteArray("<way id=\"5\"><nd ref=\"1\"/><nd ref=\"") +
                               (far ? "90000000002" : "2") +
                               "\"/><nd ref=\"3\"/><tag k=\"highway\" v=\"residential\"/></way>";
        const QByteArray xml = "<osm version=\"0.6\">" + nodes + way + after + "</osm>";
        StreetBuilder builder;
        QStringList notes;
        QVERIFY(ReadOsmStreets(xml, QStringLiteral("t.osm"), StreetProfile::Car, builder, notes));
        QCOMPARE(notes.size(), cut ? 2 : 0); // cut, and then no street of two vertices is left
        if (cut)
            QVERIFY2(notes[0].startsWith(QStringLiteral("Note: 1 way of ")) &&
                         notes[0].contains(QStringLiteral(" names nodes the file does not hold; "
                                                          "it is cut at them.")),
                     qPrintable(notes[0]));
        const StreetNetwork net = builder.build();
        QStringList pieces;
        for (uint32_t p = 0; p < net.pieces.size(); ++p) {
            QStringList xs;
            // pointEnd is one past the piece's last vertex, so a piece of three vertices gives
            // three numbers.
            for (uint32_t k = net.pieces[p].firstPoint; k < net.pointEnd(p); ++k)
                xs << QString::number(net.points[k].x);
            pieces << xs.join(QLatin1Char(' '));
        }
        QCOMPARE(pieces.join(QLatin1Char('|')), points);
    }

    // The grid, and the pass over the segments that stands in for it, find what a look at
    // every segment finds, near the streets and far from them.
    void snapFindsNearestSegment_data()
    {
        QTest::addColumn<bool>("geographic");
        QTest::addColumn<bool>("grid");
        QTest::newRow("longitude and latitude") << true << true;
        QTest::newRow("plane") << false << true;
        QTest::newRow("longitude and latitude, no grid") << true << false;
        QTest::newRow("plane, no grid") << false << false;
    }
    void snapFindsNearestSegment()
    {
        QFETCH(bool, geographic);
        QFETCH(bool, grid);
        const StreetNetwork net = RandomCity(12, 7, geographic);
        const StreetIndex index(net, grid);
        std::mt19937 rng(11);
        // The city covers about 13.4 to 13.4176 by 52.5 to 52.511. The box reaches beyond it on
        // all four sides, so some positions fall well away from any street.
        std::uniform_real_distribution<double> lon(13.39, 13.43), lat(52.495, 52.515);
        for (int k = 0; k < 60; ++k) {
            const StreetPoint q{lon(rng), lat(rng)};
            double best = INFINITY;
            // Stopping one short of pointEnd keeps the scan from measuring a false segment between
            // the last point of one piece and the first of the next.
            for (uint32_t p = 0; p < net.pieces.size(); ++p)
                for (uint32_t k = net.pieces[p].firstPoint; k + 1 < net.pointEnd(p); ++k)
                    best = std::min(best, SegmentDistance(net, q, k));
            // With no limit on the distance a network that has streets must always give a snap.
            const std::optional<StreetSnap> snap = index.snap(q, INFINITY);
            QVERIFY(snap);
            const double tolerance = geographic ? 0.05 : 1e-6;
            QVERIFY2(std::abs(snap->distance - best) < tolerance,
                     qPrintable(QStringLiteral("%1 against %2").arg(snap->distance).arg(best)));
            // Whatever tolerance the distance has against the scan, it must fit the point returned
            // with it almost exactly. In the check after this, a limit of 0.9 of the least
            // distance finds nothing, except where that distance is 0 and the limit is 0 as well.
            QVERIFY(std::abs(net.distance(q, snap->point) - snap->distance) < 1e-9);
            // Within the limit or not at all.
            QCOMPARE(index.snap(q, best * 0.9).has_value(), best == 0);
        }
    }

    // The early stop, and the search led by lower bounds that measures pieces on first use,
    // give the length of the plain search on random junction pairs, and the route's geometry
    // is as long as its length.
    void searchMatchesPlainSearch_data()
    {
        QTest::addColumn<bool>("geographic");
        QTest::addColumn<bool>("bounded");
        QTest::newRow("early stop") << true << false;
        QTest::newRow("bounds") << true << true;
        QTest::newRow("plane, bounds") << false << true;
    }
    void searchMatchesPlainSearch()
    {
        QFETCH(bool, geographic);
        QFETCH(bool, bounded);
        for (uint32_t seed : {1u, 2u, 3u}) {
            // In the bounded rows the pieces are built unmeasured, and the bounds are added before
            // the index and the search see the network.
            StreetNetwork net = RandomCity(9, seed, geographic, !bounded);
            if (bounded)
                BoundStreetPieces(net, 2);
            // The reference table comes from a second, fully measured city of the same seed, whose
            // junction numbers match those of net.
            const auto plain = AllPairs(RandomCity(9, seed, geographic));
            // Each bound is below its piece's length, by no more than rounding.
            QCOMPARE(net.inArcs.size(), bounded ? net.arcs.size() : 0);
            // Without bounds the list is empty and the loop checks nothing. A bound above the true
            // length could make the search discard the best route; one far below it would only be
            // a poor guide.
            for (const StreetNetwork::InArc& in : net.inArcs) {
                const double length = net.length(in.piece);
                QVERIFY2(in.lower <= length && in.lower > length - 1e-6,
                         qPrintable(QStringLiteral("%1 against %2").arg(in.lower).arg(length)));
            }
            const StreetIndex index(net);
            // One search object answers all 500 queries of a seed, so anything a query left behind
            // would show up as a wrong length in a later one.
            StreetSearch search(net);
            std::vector<StreetPoint> at(net.junctionCount);
            // Each junction is an end of some piece, so this fills every slot. The loop variable
            // must stay a reference: its address less the start of the array gives the piece's
            // number.
            for (const StreetPiece& p : net.pieces) {
                at[p.from] = net.points[p.firstPoint];
                at[p.to] = net.points[net.pointEnd(uint32_t(&p - net.pieces.data())) - 1];
            }
            std::mt19937 rng(seed);
            int found = 0;
            for (int k = 0; k < 300; ++k) {
                // The two may be the same junction; the table then holds 0, and the search has to
                // report a found route of no length.
                const uint32_t a = rng() % net.junctionCount, b = rng() % net.junctionCount;
                // Several pieces may meet at the junction, and the snap names just one of them.
                // The route must still be free to leave by any of the others.
                const auto sa = index.snap(at[a], 1), sb = index.snap(at[b], 1);
                QVERIFY(sa && sb && sa->distance == 0 && sb->distance == 0);
                const StreetRoute r = search.route(*sa, *sb);
                // One-way streets and gaps cut off some pairs, and there the search must say so
                // instead of giving a length.
                QCOMPARE(r.found, std::isfinite(plain[a][b]));
                if (!r.found)
                    continue;
                ++found;
                QVERIFY2(
                    std::abs(r.length - plain[a][b]) < 1e-6,
                    qPrintable(QStringLiteral("%1 against %2").arg(r.length).arg(plain[a][b])));
                QVERIFY(std::abs(PolylineLength(net, r.points) - r.length) < 1e-6);
                QCOMPARE(r.points.front().x, at[a].x);
                QCOMPARE(r.points.back().y, at[b].y);
            }
            // Guards the test itself: if few of the 300 pairs were joined, the length checks above
            // would hardly have run.
            QVERIFY(found > 100);
            // Positions anywhere, snapped inside pieces: as the early stop over measured pieces.
            const StreetNetwork measured = RandomCity(9, seed, geographic);
            const StreetIndex measuredIndex(measured);
            StreetSearch early(measured);
            // This box is the extent of the junctions of a city of side 9, 8 steps of 0.0016 by 8
            // of 0.001, so most snaps fall inside pieces and not on their ends.
            std::uniform_real_distribution<double> lon(13.4, 13.413), lat(52.5, 52.508);
            for (int k = 0; k < 200; ++k) {
                const StreetPoint p{lon(rng), lat(rng)}, q{lon(rng), lat(rng)};
                // The snaps are used unchecked because an unlimited distance always finds a piece
                // in a network with streets.
                const StreetRoute r =
                    search.route(*index.snap(p, INFINITY), *index.snap(q, INFINITY));
                const StreetRoute e =
                    early.route(*measuredIndex.snap(p, INFINITY), *measuredIndex.snap(q, INFINITY));
                QCOMPARE(r.found, e.found);
                QVERIFY2(!r.found || std::abs(r.length - e.length) < 1e-6,
                         qPrintable(QStringLiteral("%1 against %2").arg(r.length).arg(e.length)));
            }
        }
    }

    // Points inside pieces: the route starts and ends at the snap points, one way pieces are
    // left only the way they run, and two points on one piece may join along it.
    void searchFromInsidePieces_data()
    {
        QTest::addColumn<bool>("bounded");
        QTest::newRow("early stop") << false;
        QTest::newRow("bounds") << true;
    }
    void searchFromInsidePieces()
    {
        QFETCH(bool, bounded);
        StreetBuilder builder;
        // A square block: a one-way top street, the rest two-way.
        const int64_t top[2] = {1, 2}, right[2] = {2, 3}, bottom[2] = {3, 4}, left[2] = {4, 1};
        // Clockwise from the top left corner: 0.0016 degrees wide and 0.001 high, at the equator.
        // The top street may be travelled only from p1 to p2, eastward.
        const StreetPoint p1{0, 0.001}, p2{0.0016, 0.001}, p3{0.0016, 0}, p4{0, 0};
        const StreetPoint tp[2] = {p1, p2}, rp[2] = {p2, p3}, bp[2] = {p3, p4}, lp[2] = {p4, p1};
        builder.addStreet(top, tp, 2, StreetDirection::Forward, QStringLiteral("Top"));
        builder.addStreet(right, rp, 2, StreetDirection::Both, QStringLiteral("Right"));
        builder.addStreet(bottom, bp, 2, StreetDirection::Both, QStringLiteral("Bottom"));
        builder.addStreet(left, lp, 2, StreetDirection::Both, QStringLiteral("Left"));
        StreetNetwork net = builder.build(1, !bounded);
        if (bounded)
            BoundStreetPieces(net, 1);
        const StreetIndex index(net);
        StreetSearch search(net);
        // Positions must lie within 500 of a street, as the snaps are used without a test.
        const auto route = [&](StreetPoint a, StreetPoint b) {
            return search.route(*index.snap(a, 500), *index.snap(b, 500));
        };
        const double topLength = GeodesicDistance(p1.x, p1.y, p2.x, p2.y);
        // The left and right streets span the same latitudes, so this one length serves for both.
        const double side = GeodesicDistance(p2.x, p2.y, p3.x, p3.y);
        const double bottomLength = GeodesicDistance(p3.x, p3.y, p4.x, p4.y);
        const StreetPoint a{0.0004, 0.00105}, b{0.0012, 0.00105}; // just above the top street
        // The positions lie above the street, but the route is measured between their feet on it,
        // at latitude 0.001.
        const double aToB = GeodesicDistance(0.0004, 0.001, 0.0012, 0.001);
        // Along the one way: straight there.
        StreetRoute r = route(a, b);
        QVERIFY(r.found);
        QVERIFY(std::abs(r.length - aToB) < 0.01);
        // Just the two snap points: the route stays on the piece and passes no junction.
        QCOMPARE(r.points.size(), size_t(2));
        QCOMPARE(r.names, std::vector<uint32_t>{1});
        // Against it: on to the corner, round the block and back in along the top.
        r = route(b, a);
        // From b's foot east to p2, down the right side, along the bottom, up the left side, then
        // from p1 east to a's foot.
        const double around = GeodesicDistance(0.0012, 0.001, p2.x, p2.y) + side + bottomLength +
                              side + GeodesicDistance(p1.x, p1.y, 0.0004, 0.001);
        QVERIFY2(std::abs(r.length - around) < 0.01,
                 qPrintable(QStringLiteral("%1 against %2").arg(r.length).arg(around)));
        // The two snap points and the four corners between them.
        QCOMPARE(r.points.size(), size_t(6));
        QStringList names;
        // Names follow the order of travel, so Top appears twice, at the start and again after the
        // loop round the block.
        for (uint32_t n : r.names)
            names << net.names[n];
        QCOMPARE(names.join(QLatin1String(" -> ")),
                 QStringLiteral("Top -> Right -> Bottom -> Left -> Top"));
        QVERIFY(std::abs(PolylineLength(net, r.points) - r.length) < 1e-6);
        // A start at a corner takes any street from it, whatever the way of its piece.
        r = route(p2, p1);
        // Top cannot be driven from p2 to p1, so the way leads round the other three streets,
        // about two sides longer than the forbidden direct one.
        QVERIFY(std::abs(r.length - (2 * side + bottomLength)) < 0.01);
        QVERIFY(std::abs(topLength - bottomLength) < 0.01);
    }
};

QTEST_APPLESS_MAIN(TestStreets)
#include "test_streets.moc"
