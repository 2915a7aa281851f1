/*
 * Turns an OpenStreetMap file held in memory into streets for one travel profile, in a single
 * pass. Nodes only have their locations stored; a way has its tags judged, its node ids looked up
 * and its runs of points handed to the builder. A node that follows the way naming it therefore
 * comes too late for that way. The handler gathers a count and a flag during the pass, which
 * become a note or a refusal once the file has been read.
 */
#include "osm/OsmStreets.h"

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

// Compares exactly, case included; a null value, which is how a missing tag arrives, matches
// nothing.
bool Is(const char* value, std::initializer_list<const char*> any)
{
    if (!value)
        return false;
    for (const char* v : any)
        if (std::strcmp(value, v) == 0)
            return true;
    return false;
}

bool Denied(const char* value) { return Is(value, {"no", "private"}); }

// The one-way rules cars keep and bikes share.
StreetDirection CarDirection(const OsmTag& tag)
{
    // An explicit value is settled before anything implied: a roundabout with oneway=no runs both
    // ways, while one with no oneway tag, or a value not listed here, runs forward.
    const char* oneway = tag("oneway");
    if (Is(oneway, {"yes", "true", "1"}))
        return StreetDirection::Forward;
    if (Is(oneway, {"-1", "reverse"}))
        return StreetDirection::Backward;
    if (Is(oneway, {"no"}))
        return StreetDirection::Both;
    if (Is(tag("junction"), {"roundabout", "circular"}) ||
        Is(tag("highway"), {"motorway", "motorway_link"}))
        return StreetDirection::Forward;
    return StreetDirection::Both;
}

const std::initializer_list<const char*> kCarRoads = {
    "motorway",     "motorway_link", "trunk",          "trunk_link", "primary",
    "primary_link", "secondary",     "secondary_link", "tertiary",   "tertiary_link",
    "unclassified", "residential",   "living_street",  "service",    "road"};
const std::initializer_list<const char*> kFastRoads = {"motorway", "motorway_link", "trunk",
                                                       "trunk_link"};
const std::initializer_list<const char*> kPaths = {"footway", "path",     "pedestrian", "steps",
                                                   "track",   "cycleway", "bridleway"};

// Every node's location by its id. Files list nodes by id, most often without many gaps, and
// before the ways that name them: a plain table from the least id then, which costs a third of
// a general index's time; a sorted list searched by halves otherwise. Nodes that come after
// ways have begun (files joined by hand) are kept apart, the later of two locations winning.
class NodeLocations
{
public:
    using Entry = std::pair<osmium::object_id_type, osmium::Location>;

    void add(osmium::object_id_type id, const osmium::Location& location)
    {
        if (!m_sealed) {
            // Ids must rise strictly, so a repeated id also makes seal() sort and drop the earlier
            // entry.
            m_sorted = m_sorted && (m_nodes.empty() || m_nodes.back().first < id);
            m_nodes.emplace_back(id, location);
        } else if (const uint64_t k = uint64_t(id) - uint64_t(m_first);
                   k < m_table.size() && m_late.empty()) {
            // The subtraction is unsigned: with a first id of 100, id 99 wraps to a huge k and
            // fails the size test. Once m_late holds anything, ids within the table go there too,
            // since at() asks m_late first and could otherwise return an older location.
            m_table[size_t(k)] = location;
        } else {
            m_late.emplace_back(id, location);
            m_lateSorted = false;
        }
    }

    // Before each way: the nodes so far made ready for looking up.
    void seal()
    {
        // The first call picks table or list for good; later calls only put late nodes in order.
        if (!m_sealed) {
            m_sealed = true;
            if (!m_sorted)
                SortKeepingLast(m_nodes);
            if (!m_nodes.empty()) {
                m_first = m_nodes.front().first;
                const uint64_t span = uint64_t(m_nodes.back().first) - uint64_t(m_first) + 1;
                // 1000 nodes may span up to 6096 ids and still get a table. A wider spread stays
                // in the sorted list, so memory follows the number of nodes, not the size of their
                // ids.
                if (span <= 2 * uint64_t(m_nodes.size()) + 4096) {
                    m_table.assign(size_t(span), osmium::Location());
                    for (const auto& [id, location] : m_nodes)
                        m_table[size_t(uint64_t(id) - uint64_t(m_first))] = location;
                    m_nodes = {};
                }
            }
        }
        if (!m_lateSorted) {
            SortKeepingLast(m_late);
            m_lateSorted = true;
        }
    }

    // An invalid location for a node the file does not hold (yet).
    osmium::Location at(osmium::object_id_type id) const
    {
        // Both lists are searched by halves, so seal() has to follow the last add() before this is
        // called.
        if (!m_late.empty())
            if (const Entry* late = Find(m_late, id))
                return late->second;
        if (!m_table.empty()) {
            const uint64_t k = uint64_t(id) - uint64_t(m_first);
            return k < m_table.size() ? m_table[size_t(k)] : osmium::Location();
        }
        const Entry* found = Find(m_nodes, id);
        return found ? found->second : osmium::Location();
    }

private:
    static void SortKeepingLast(std::vector<Entry>& entries)
    {
        // Stability keeps equal ids in file order, so the last of a run is the newest. (5,A) (3,B)
        // (5,C) becomes (3,B) (5,A) (5,C), and the loop keeps (3,B) and (5,C).
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
        size_t kept = 0;
        for (size_t k = 0; k < entries.size(); ++k)
            if (k + 1 == entries.size() || entries[k + 1].first != entries[k].first)
                entries[kept++] = entries[k];
        entries.resize(kept);
    }
    static const Entry* Find(const std::vector<Entry>& entries, osmium::object_id_type id)
    {
        const auto it = std::lower_bound(
            entries.begin(), entries.end(), id,
            [](const Entry& entry, osmium::object_id_type key) { return entry.first < key; });
        return it != entries.end() && it->first == id ? &*it : nullptr;
    }

    std::vector<Entry> m_nodes;
    std::vector<osmium::Location> m_table;
    std::vector<Entry> m_late;
    osmium::object_id_type m_first = 0;
    bool m_sorted = true;
    bool m_sealed = false;
    bool m_lateSorted = true;
};

class StreetHandler : public osmium::handler::Handler
{
public:
    StreetHandler(StreetProfile profile, StreetBuilder& builder)
        : m_profile(profile), m_builder(builder)
    {
    }

    void node(const osmium::Node& node) { m_locations.add(node.id(), node.location()); }

    void way(const osmium::Way& way)
    {
        m_locations.seal();
        const osmium::TagList& tags = way.tags();
        const std::optional<StreetDirection> direction =
            OsmStreetDirection(m_profile, [&tags](const char* key) { return tags[key]; });
        if (!direction)
            return;
        const char* name = tags["name"];
        const QString text = name ? QString::fromUtf8(name) : QString();
        m_ids.clear();
        m_points.clear();
        bool cut = false;
        // Nodes 1 2 9 3 4 with 9 missing give two pieces, 1 2 and 3 4, with the same name and
        // direction, and count as one cut way.
        for (const osmium::NodeRef& ref : way.nodes()) {
            const osmium::Location loc = m_locations.at(ref.ref());
            // Has to come before lon() and lat(), which throw for an invalid location.
            if (!loc.valid()) {
                cut = true;
                addPiece(*direction, text);
                continue;
            }
            m_ids.push_back(ref.ref());
            m_points.push_back({loc.lon(), loc.lat()});
        }
        addPiece(*direction, text);
        if (cut)
            ++cutWays;
        // Once the builder holds 2147483647 segments, addPiece() adds nothing more, though the
        // rest of the file is still read.
        if (m_builder.segmentCount() >= std::numeric_limits<uint32_t>::max() / 2)
            tooMany = true;
    }

    int64_t cutWays = 0;
    bool tooMany = false;

private:
    // The vectors run in parallel, one id for one point, and are emptied even when nothing is
    // added, so pieces never run together.
    void addPiece(StreetDirection direction, const QString& name)
    {
        if (!tooMany)
            m_builder.addStreet(m_ids.data(), m_points.data(), m_ids.size(), direction, name);
        m_ids.clear();
        m_points.clear();
    }

    StreetProfile m_profile;
    StreetBuilder& m_builder;
    NodeLocations m_locations;
    std::vector<int64_t> m_ids;
    std::vector<StreetPoint> m_points;
};

QString Shown(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

std::optional<StreetDirection> OsmStreetDirection(StreetProfile profile, const OsmTag& tag)
{
    const char* highway = tag("highway");
    if (!highway || Is(tag("area"), {"yes"}))
        return std::nullopt;
    switch (profile) {
    case StreetProfile::Car:
        if (!Is(highway, kCarRoads) || Denied(tag("access")) || Denied(tag("motor_vehicle")) ||
            Denied(tag("motorcar")))
            return std::nullopt;
        return CarDirection(tag);
    case StreetProfile::Foot:
        if (!(Is(highway, kCarRoads) || Is(highway, kPaths)) || Is(highway, kFastRoads) ||
            Denied(tag("access")) || Denied(tag("foot")))
            return std::nullopt;
        return StreetDirection::Both;
    case StreetProfile::Bike:
        if (!(Is(highway, kCarRoads) || Is(highway, kPaths)) || Is(highway, kFastRoads) ||
            Is(highway, {"steps"}) || Denied(tag("access")) || Is(tag("bicycle"), {"no"}))
            return std::nullopt;
        // Asked before the shared rules: oneway=yes with oneway:bicycle=no runs both ways for
        // bikes and forward for cars.
        if (Is(tag("oneway:bicycle"), {"no"}))
            return StreetDirection::Both;
        return CarDirection(tag);
    }
    return std::nullopt;
}

std::string OsmFormatOfPath(const QString& path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".pbf")))
        return "pbf";
    if (lower.endsWith(QLatin1String(".bz2")))
        return "osm.bz2";
    return "osm";
}

Result ReadOsmStreets(const QByteArray& bytes, const QString& path, StreetProfile profile,
                      StreetBuilder& builder, QStringList& notes)
{
    const auto refuse = [&](const QString& why) {
        return Result::BadInput(QStringLiteral("Cannot read \"%1\": %2.").arg(Shown(path), why));
    };
    StreetHandler streets(profile, builder);
    try {
        // The data comes from memory, so libosmium has no file name to tell the format from and
        // must be given it.
        const osmium::io::File file(bytes.constData(), size_t(bytes.size()), OsmFormatOfPath(path));
        // Versions, times and users are no part of a street: not decoded at all.
        osmium::io::Reader reader(file,
                                  osmium::osm_entity_bits::node | osmium::osm_entity_bits::way,
                                  osmium::io::read_meta::no);
        osmium::apply(reader, streets);
        // Closed inside the try because closing can still report a read error, which the reader's
        // destructor would swallow.
        reader.close();
    } catch (const osmium::xml_error& e) {
        // xml_error and bad_alloc both derive from std::exception, so they are caught ahead of it
        // to get their own messages.
        return Result::BadInput(QStringLiteral("\"%1\", line %2: not OpenStreetMap XML: %3.")
                                    .arg(Shown(path))
                                    .arg(e.line)
                                    .arg(QString::fromStdString(e.error_string)));
    } catch (const std::bad_alloc&) {
        return refuse(QStringLiteral("there is not enough memory for its streets"));
    } catch (const std::exception& e) {
        return refuse(QStringLiteral("not an OpenStreetMap file of its kind (%1)")
                          .arg(QString::fromUtf8(e.what()).left(200)));
    }
    // Refused only after the pass; the builder keeps the streets added until then, as it does
    // after an exception.
    if (streets.tooMany)
        return refuse(QStringLiteral("its streets hold more segments than a network holds "
                                     "(%1)")
                          .arg(std::numeric_limits<uint32_t>::max() / 2));
    if (streets.cutWays > 0)
        notes << (streets.cutWays == 1
                      ? QStringLiteral("Note: 1 way of \"%2\" names nodes the file does not hold; "
                                       "it is cut at them.")
                      : QStringLiteral("Note: %1 ways of \"%2\" name nodes the file does not "
                                       "hold; each is cut at them."))
                     .arg(streets.cutWays)
                     .arg(Shown(path));
    // A file without a fitting street is a success with a note, not an error.
    if (builder.streetCount() == 0)
        notes << QStringLiteral("Note: \"%1\" holds no street for the profile.").arg(Shown(path));
    return {};
}
