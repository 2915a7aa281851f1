// Reading a graph editor's markup: positions, sizes, colours and label texts in elements of its
// own namespace, inside the data of the keys it marks with yfiles.type.
#include "exchange/GraphMLParse.h"

namespace graphml
{

// The length is tested before the first character is read, so an empty text gives no colour;
// "#FF800080" is read as "#FF8000".
std::optional<int32_t> EditorColour(QByteArrayView text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    return ColourFieldValue(text.first(7));
}

// Takes the first element of each kind per entry, guarded by flags that startNode and startEdge
// clear; for an edge, only the line style and label count.
void Reader::startGraphics(const char* name, const char** atts)
{
    const Name n = NameOf(name);
    if (!SameBytes(n.uri, kYedNamespace))
        return;
    const bool nodes = graphicsOwner == Graphics::Node;
    const auto colour = [&](std::optional<int32_t>& out) {
        const char* value = Attribute(atts, "color");
        if (!value || SameBytes(AttributeView(atts, "hasColor"), "false"))
            return;
        out = EditorColour(QByteArrayView(value));
        if (!out)
            note(QStringLiteral("ignored the colour \"%1\" of <%2>: a colour is #RRGGBB")
                     .arg(ShownText(QByteArrayView(value)), QualifiedName(name)));
    };
    if (nodes && !graphics.geometry && SameBytes(n.local, "Geometry")) {
        const std::optional<double> x = PositionNumber(AttributeView(atts, "x"));
        const std::optional<double> y = PositionNumber(AttributeView(atts, "y"));
        const std::optional<double> w = PositionNumber(AttributeView(atts, "width"));
        const std::optional<double> h = PositionNumber(AttributeView(atts, "height"));
        // Returns before the flag is set, so a later <Geometry> with a position can still count.
        if (!x || !y)
            return note(QStringLiteral("ignored a <%1> without a position (x and y)")
                            .arg(QualifiedName(name)));
        graphics.geometry = true;
        graphics.x = *x;
        graphics.y = *y;
        // endNode adds half the size to find the centre: x 10 and width 40 give 30, while a
        // missing width leaves 10.
        graphics.width = w.value_or(0);
        graphics.height = h.value_or(0);
        graphics.sized = w && h;
    } else if (nodes && !graphics.fillSeen && SameBytes(n.local, "Fill")) {
        // Set before the colour is read, so a transparent or unreadable first fill still keeps
        // later ones out.
        graphics.fillSeen = true;
        if (!SameBytes(AttributeView(atts, "transparent"), "true"))
            colour(graphics.fill);
    } else if (!graphics.lineSeen &&
               SameBytes(n.local, nodes ? QByteArrayView("BorderStyle") : "LineStyle")) {
        graphics.lineSeen = true;
        colour(graphics.line);
    } else if (!graphics.labelSeen &&
               SameBytes(n.local, nodes ? QByteArrayView("NodeLabel") : "EdgeLabel")) {
        graphics.labelSeen = true;
        labelDepth = depth;
        // The buffer also serves data and defaults, so it is emptied before collecting starts.
        text.clear();
        collect(true);
    }
}

void Reader::endLabel()
{
    collect(false);
    labelDepth = 0;
    // Swapping avoids a copy and leaves the buffer empty, as the label was cleared when the entry
    // began.
    std::swap(graphics.label, text);
}

} // namespace graphml
