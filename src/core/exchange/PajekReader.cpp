/*
 * Turns the text of a Pajek network into the nodes and lines of a drawing, in one pass over the
 * text. ReadPajek makes a Reader for the call; its read splits each line into words, and a first
 * word beginning with * changes the section, which decides how the lines after it are read.
 * *Vertices has to come before the sections of arcs and edges, and vertices it declares but does
 * not list are made too, so that arcs can name them. Nodes and lines go through one EntryBuilder,
 * which is finished last, after coordinates that place nothing are dropped.
 */
#include "exchange/PajekReader.h"

#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "model/ByteText.h"
#include "model/NumberText.h"

#include <optional>
#include <vector>

namespace
{

// The words of a line: runs of other bytes than blanks, or a quoted text without its quotes.
std::vector<QByteArrayView> Words(QByteArrayView line)
{
    // The words are views into the line, so they are good only as long as the bytes it came from.
    std::vector<QByteArrayView> words;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        if (line[i] == '"') {
            // A quote with no partner runs to the end of the line; stop + 1 then lies past the
            // end, which ends the loop. An empty pair of quotes still gives an empty word, so the
            // words after it keep their places.
            const qsizetype end = line.indexOf('"', i + 1);
            const qsizetype stop = end < 0 ? line.size() : end;
            words.push_back(line.sliced(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        words.push_back(line.sliced(start, i - start));
    }
    return words;
}

bool IsAnyCase(QByteArrayView word, const char* name)
{
    return word.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
}

// Pajek's own drawing keys, each with one value, and its shapes, which take none.
bool IsDrawingKey(QByteArrayView key)
{
    // keys passes over these with their values and without a note, before the drawing's own fields
    // are tried.
    for (const char* known :
         {"x_fact", "y_fact", "phi", "r", "q",  "bw", "lc", "la", "lr", "lphi", "fos", "font",
          "w",      "p",      "a",   "s", "ap", "lp", "h1", "h2", "k1", "k2",   "fc"})
        if (IsAnyCase(key, known))
            return true;
    return false;
}
// Shapes stand alone, so keys must skip just the one word: in "box ic Red", taking ic as the value
// of box would leave Red as a key.
bool IsShape(QByteArrayView word)
{
    for (const char* shape : {"ellipse", "box", "diamond", "triangle", "cross", "empty"})
        if (IsAnyCase(word, shape))
            return true;
    return false;
}

// None holds until the first section line; Other is a section whose lines are passed over.
enum class Section { None, Vertices, Arcs, Edges, Arcslist, Edgeslist, Other };

// Serves one file: the section, the line number and the count of nodes made carry over from line
// to line. It keeps references to the caller's file name and drawing, which must outlive it.
class Reader
{
public:
    Reader(const QString& file, ImportedDrawing& drawing, ImportNotes& notes)
        : file(file), drawing(drawing), builder(file, drawing, notes)
    {
    }
    Result read(const QByteArray& bytes);

private:
    Result refuse(const QString& reason) const { return ImportRefusal(file, line, reason); }
    void note(const QString& what) { builder.notes().add(file, line, what); }
    Result section(const std::vector<QByteArrayView>& words);
    Result vertex(const std::vector<QByteArrayView>& words);
    Result nodesUpTo(int64_t number); // the vertices not listed before number
    Result arc(const std::vector<QByteArrayView>& words);
    Result arcList(const std::vector<QByteArrayView>& words);
    void dropPlaceholderCoordinates();
    // Keys and values from words[from] on, into the texts and markup.
    void keys(const std::vector<QByteArrayView>& words, size_t from, EntryTexts& texts,
              EntryMarkup& markup, bool node);

    const QString& file;
    ImportedDrawing& drawing;
    EntryBuilder builder;
    // Counted from 1, blank and comment lines included, for messages and for the entries made.
    qsizetype line = 0;
    Section in = Section::None;
    // Stays -1 until *Vertices is read, which tells a missing or a second one from a declared
    // count of 0.
    int64_t count = -1; // the vertices *Vertices declares
    int64_t added = 0;  // the nodes made so far, numbered 1 ..
    // Both texts are reused from entry to entry, so they are cleared before each use.
    EntryTexts nodeTexts{EntryKind::Node};
    EntryTexts edgeTexts{EntryKind::Edge};
};

void Reader::keys(const std::vector<QByteArrayView>& words, size_t from, EntryTexts& texts,
                  EntryMarkup& markup, bool node)
{
    for (size_t i = from; i < words.size(); ++i) {
        const QByteArrayView key = words[i];
        if (node && IsShape(key))
            continue;
        if (i + 1 >= words.size()) {
            note(QStringLiteral("ignored \"%1\" at the end of a line: it has no value")
                     .arg(ShownText(key)));
            break;
        }
        const QByteArrayView value = words[++i];
        if (IsAnyCase(key, "l")) {
            texts.take("label", value, line);
        } else if (IsAnyCase(key, node ? "ic" : "c") || (node && IsAnyCase(key, "bc"))) {
            // A colour that cannot be read leaves the member empty, even when an earlier key on
            // the line had set it. For a vertex ic is the fill and bc the colour; for a line c is
            // the colour.
            const std::optional<int32_t> c = ColourFieldValue(value);
            if (!c)
                note(QStringLiteral("ignored the colour \"%1\": a colour is #RRGGBB, #RGB or a "
                                    "colour's name")
                         .arg(ShownText(value)));
            (node && IsAnyCase(key, "ic") ? markup.fill : markup.colour) = c;
        } else if (!IsDrawingKey(key) && !texts.take(key, value, line)) {
            note(QStringLiteral("ignored the %1 key \"%2\": a drawing has no field for it")
                     .arg(QLatin1String(node ? "vertex" : "arc"), ShownText(key)));
        }
    }
}

Result Reader::nodesUpTo(int64_t number)
{
    const EntryMarkup none;
    nodeTexts.clear();
    // With 2 nodes made and number 5, this makes nodes 3 and 4, named by their numbers and without
    // texts or coordinates. Nothing happens when number is the next one due.
    for (; added + 1 < number; ++added)
        if (Result r = builder.addNode(QByteArray::number(added + 1), nodeTexts, none, line); !r)
            return r;
    return {};
}

Result Reader::section(const std::vector<QByteArrayView>& words)
{
    const QByteArrayView name = words[0];
    // Leaving the vertices makes those declared after the last one listed: with *Vertices 5 and a
    // list ending at 3, nodes 4 and 5 exist before an arc can name them.
    if (in == Section::Vertices)
        if (Result r = nodesUpTo(count + 1); !r)
            return r;
    if (IsAnyCase(name, "*vertices")) {
        if (count >= 0)
            return refuse(QStringLiteral("a second *Vertices"));
        const std::optional<int32_t> n =
            words.size() > 1 ? StrictInteger(words[1], 0, kMaxEntries) : std::nullopt;
        if (!n)
            return refuse(QStringLiteral("*Vertices needs the number of vertices, from 0 to "
                                         "32767, which a drawing holds"));
        count = *n;
        in = Section::Vertices;
        return {};
    }
    // The section in force stays as it was.
    if (IsAnyCase(name, "*network"))
        return {};
    const Section s = IsAnyCase(name, "*arcs")        ? Section::Arcs
                      : IsAnyCase(name, "*edges")     ? Section::Edges
                      : IsAnyCase(name, "*arcslist")  ? Section::Arcslist
                      : IsAnyCase(name, "*edgeslist") ? Section::Edgeslist
                                                      : Section::Other;
    // arc checks its ends against count, so the count must be known first.
    if (s != Section::Other && count < 0)
        return refuse(QStringLiteral("%1 comes before *Vertices").arg(ShownText(name)));
    if (s == Section::Other)
        note(QStringLiteral("ignored the section %1: a drawing has no place for it")
                 .arg(ShownText(name)));
    in = s;
    return {};
}

Result Reader::vertex(const std::vector<QByteArrayView>& words)
{
    // With a count of 0 the upper bound is raised to 1 to keep the range from being empty; the
    // test below then refuses every vertex.
    const std::optional<int32_t> n = StrictInteger(words[0], 1, std::max<int64_t>(count, 1));
    if (!n || count == 0)
        return refuse(QStringLiteral("\"%1\" is not the number of a vertex from 1 to %2")
                          .arg(ShownText(words[0]))
                          .arg(count));
    // Numbers must rise, as gaps are filled on the way; this also refuses a vertex listed twice.
    if (*n <= added)
        return refuse(QStringLiteral("vertex %1 comes after vertex %2").arg(*n).arg(added));
    // Must come before nodeTexts is filled, since nodesUpTo uses the same texts for the nodes it
    // makes.
    if (Result r = nodesUpTo(*n); !r)
        return r;
    nodeTexts.clear();
    EntryMarkup markup;
    size_t next = 1;
    if (words.size() > 1)
        markup.label = words[next++].toByteArray().toStdString();
    // Coordinates count only when both x and y are numbers; otherwise the words from the third on
    // are read as keys. A third number is passed over: in "1 a 0.1 0.2 0.5 ic Red" the keys start
    // at word 5, ic.
    if (words.size() >= 4) {
        const std::optional<double> x = PositionNumber(words[2]), y = PositionNumber(words[3]);
        if (x && y) {
            markup.x = x;
            markup.y = y;
            next = words.size() > 4 && PositionNumber(words[4]) ? 5 : 4;
        }
    }
    keys(words, next, nodeTexts, markup, true);
    added = *n;
    return builder.addNode(words[0], nodeTexts, markup, line);
}

Result Reader::arc(const std::vector<QByteArrayView>& words)
{
    if (words.size() < 2)
        return refuse(QStringLiteral("an arc needs the vertices at both ends"));
    for (size_t e = 0; e < 2; ++e)
        if (!StrictInteger(words[e], 1, count))
            return refuse(QStringLiteral("\"%1\" is not the number of a vertex from 1 to %2")
                              .arg(ShownText(words[e]))
                              .arg(count));
    edgeTexts.clear();
    EntryMarkup markup;
    size_t next = 2;
    // The weight may be left out: "1 2 3.5 c Blue" has one, while in "1 2 c Blue" the keys start
    // at the third word.
    if (words.size() > 2 && PositionNumber(words[2]))
        edgeTexts.take("weight", words[next++], line);
    keys(words, next, edgeTexts, markup, false);
    // The section alone gives the direction: arcs have one, edges have none.
    return builder.addEdge(words[0], words[1], in == Section::Arcs || in == Section::Arcslist,
                           edgeTexts, markup, line);
}

Result Reader::arcList(const std::vector<QByteArrayView>& words)
{
    for (size_t i = 1; i < words.size(); ++i)
        if (Result r = arc({words[0], words[i]}); !r)
            return r;
    return {};
}

// networkx writes "0.0 0.0" for every vertex of a graph that has no positions; coordinates that
// put every vertex on one point place nothing, so the graph is laid out as one without them.
void Reader::dropPlaceholderCoordinates()
{
    qsizetype positioned = 0;
    const ImportedNode* first = nullptr;
    for (const ImportedNode& n : drawing.nodes) {
        if (!n.positioned)
            continue;
        // One vertex at a different point is enough to keep every position; the comparison is
        // exact.
        if (first && (n.x != first->x || n.y != first->y))
            return;
        first = first ? first : &n;
        ++positioned;
    }
    // A single positioned vertex keeps its place, as there is no other to compare it with.
    if (positioned < 2)
        return;
    for (ImportedNode& n : drawing.nodes)
        n.positioned = false;
    // Uses the line of the first positioned vertex, as note would give the last line read.
    builder.notes().add(file, first->line,
                        QStringLiteral("every vertex has the coordinates %1 %2, which place none "
                                       "of them: laid out as a graph without coordinates")
                            .arg(first->x)
                            .arg(first->y));
}

Result Reader::read(const QByteArray& bytes)
{
    if (const qsizetype bad = FirstBadUtf8(bytes); bad >= 0) {
        // The lines have not been walked yet, so the line number is counted from the breaks before
        // the bad byte.
        line = 1 + bytes.first(bad).count('\n');
        return refuse(QStringLiteral("the text is not UTF-8"));
    }
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++line;
        QByteArrayView text = QByteArrayView(bytes).sliced(start, end - start);
        start = end + 1;
        if (text.endsWith('\r'))
            text.chop(1);
        // A byte order mark would otherwise hide the * of the first section and have the file
        // refused.
        if (line == 1 && text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        const std::vector<QByteArrayView> words = Words(text);
        if (words.empty() || words[0].startsWith('%'))
            continue;
        // Stays ok for lines in a section of kind Other, which are thereby skipped.
        Result r;
        if (words[0].startsWith('*'))
            r = section(words);
        else if (in == Section::Vertices)
            r = vertex(words);
        else if (in == Section::Arcs || in == Section::Edges)
            r = arc(words);
        else if (in == Section::Arcslist || in == Section::Edgeslist)
            r = arcList(words);
        else if (in == Section::None)
            r = refuse(QStringLiteral("this is not a Pajek network: it does not begin with "
                                      "*Vertices"));
        if (!r)
            return r;
    }
    if (count < 0)
        return refuse(QStringLiteral("this is not a Pajek network: it has no *Vertices"));
    // When the file ends within the vertices, no later section line has made the remaining ones.
    if (in == Section::Vertices)
        if (Result r = nodesUpTo(count + 1); !r)
            return r;
    // Needs every node in place, since it compares the positions of all of them.
    dropPlaceholderCoordinates();
    builder.finish();
    return {};
}

} // namespace

Result ReadPajek(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                 ImportNotes& notes)
{
    Reader reader(file, drawing, notes);
    return reader.read(bytes);
}
