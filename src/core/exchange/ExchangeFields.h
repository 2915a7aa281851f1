#pragma once

#include "model/GraphModel.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

// What every exchange format carries, under the same names: the node fields
//   num x y radius color drawstyle fillcolor fillstyle label extra1 extra2 extra3 extra4
// and the line fields
//   num from to label weight color drawstyle spare1 spare2
// where from and to are node numbers and weight is the number the graph check reads from the
// label (exported for the tools that read weights; on import the label wins when present).

// A line whose two ends are live nodes; any other cannot be placed and is left out of exports.
bool IsExportableLine(const GraphModel& model, const LineRecord& line);

// Calls visit(line, from, to) for each live, exportable line in file order, with its two end
// nodes; a visit that returns false stops the walk, and then the result is false.
template <typename Visit> bool ForEachExportableLine(const GraphModel& model, Visit&& visit)
{
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& l = model.gLArray[size_t(i)];
        if (l.isDeleted() || !IsExportableLine(model, l))
            continue;
        const NodeRecord& from = model.gNArray[size_t(l.Fnode)];
        const NodeRecord& to = model.gNArray[size_t(l.Snode)];
        if constexpr (std::is_void_v<decltype(visit(l, from, to))>)
            visit(l, from, to);
        else if (!visit(l, from, to))
            return false;
    }
    return true;
}

// One note per live line left out of an export, for the user.
QStringList LeftOutLineNotes(const GraphModel& model);

// The first text of a live entry that an XML document cannot hold unchanged (a control character
// other than tab and line feed, U+FFFE, U+FFFF, a half of a surrogate pair alone: see
// model/XmlText.h), named like "the label of node 3"; empty when there is none.
QString FirstTextUnfitForXml(const GraphModel& model);

// The label of a line whose file gives it a label (nullopt: none at all) and a weight (nullopt:
// none, or not a number). The graph check reads a line's length from the start of its label, so
// the label stays when it begins with the weight (as this program's own files have it) or when
// there is no weight; an empty or missing label takes the weight's text; any other gets the
// weight in front, so the length counts and the name stays ("13.2 桥"), and joined is set.
QString LineLabelWithWeight(std::optional<QByteArrayView> label,
                            std::optional<QByteArrayView> weight, bool& joined);

// A colour field as programs write it: the file's 32-bit value as a whole number (red in the low
// byte), "#RRGGBB", "#RGB" or an SVG colour name ("green", any case); nullopt for anything else,
// which a reader leaves out with ColourLeftOut as its note. White space around it is ignored.
std::optional<int32_t> ColourFieldValue(QByteArrayView text);
// "ignored the node color "teal-ish": a colour is ...": owner is what the field belongs to
// ("node", "edge", "line").
QString ColourLeftOut(const char* owner, const char* field, QByteArrayView text);

// The note of the lines that no number gives a length to: no weight, and a label that does not
// begin with one (the first of them quoted, or said to have none). The analysis counts each as 0,
// where a graph library counts an edge without a weight as 1. entries: "edge" or "row".
QString NoLengthNote(qsizetype count, const char* entries, const QString& firstLabel);
// Whether a line of this label, given no weight, has no number for the analysis to count.
bool HasNoLength(const QString& label);

// The node and line a drawing gets from a file that does not say: what the program gives a
// node or line drawn on a fresh canvas.
NodeRecord DefaultNode();
LineRecord DefaultLine();
