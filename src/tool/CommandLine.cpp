#include "tool/CommandLine.h"

#include "formats/Formats.h"

#include <vector>

namespace
{

// A row that stands for the options a format declares, which the command takes when it reads
// or writes that format: its import options for import, its export options for export.
constexpr CommandOption FormatRows(const char* command, const char* format)
{
    // The name field carries the format's name here instead of an option's, and the null value is
    // what marks the row.
    return {command, format, nullptr, nullptr};
}

// An option that takes no value must therefore use an empty string, as --flip-y does; a null would
// make it look like a format.
bool StandsForFormat(const CommandOption& row) { return row.value == nullptr; }

// Row order is help order. A null help means that the option shares the text of the next row that
// has one, so the last row of such a group needs a help text: --crs and --origin are told by the
// text of --scale.
const CommandOption kRows[] = {
    {"render", "--size", "WxH", "the picture's width and height in pixels (default 800x600)"},
    {"render", "--path", "START END", "draw the shortest route from START to END in green"},

    {"export", "--format", "F", "{exports} (default: OUT's extension)"},
    FormatRows("export", "svg"),
    FormatRows("export", "geojson"),

    {"import", "--format", "F",
     "{imports}\n"
     "(default: IN's extension; gis is any source GDAL reads)"},
    {"import", "--fit", "XMIN,YMIN,XMAX,YMAX",
     "scale and move every position into that window, shapes kept"},
    {"import", "--flip-y", "", "the file's y grows downwards: turn it upwards"},
    {"import", "--layout", "NAME",
     "lay out every node, positioned or not ({layouts}):\n"
     "Graphviz sfdp (the default), or igraph's Fruchterman-Reingold,\n"
     "Kamada-Kawai (connected parts of 5000 nodes at most) or DrL"},
    FormatRows("import", "gis"),
    FormatRows("import", "osm"),

    {"routes", "--from", "START", "the start of every route"},
    {"routes", "--to", "END", "an end (repeat for more); without one, every node START reaches"},
    {"routes", "--pairs", "FILE",
     "a UTF-8 CSV file of start and end labels, one pair per row\n"
     "(over STREETS, rows of positions: lon,lat,lon,lat)"},
    {"routes", "--threads", "N", "search on N threads (default: every core)"},
    {"routes", "--geojson", "OUT", "write the routes as a GeoJSON layer"},
    {"routes", "--gis", "OUT", "the same in the format OUT's extension names ({routelayers})"},
    {"routes", "--crs", "EPSG:N", nullptr},
    {"routes", "--origin", "X,Y", nullptr},
    {"routes", "--scale", "S",
     "place the layer as export places a drawing; over STREETS, --crs\n"
     "is the system of the positions given (default: longitude, latitude)"},
    {"routes", "--profile", "P", "car (default), bike or foot"},
    {"routes", "--max-snap", "M",
     "a position farther than M metres from every street has no route\n"
     "(default 500)"},
    {"routes", "--layer", "NAME", nullptr},
    {"routes", "--oneway-field", "F", nullptr},
    {"routes", "--label-field", "F",
     "over a GIS line layer: its layer and fields, as import takes them"},

    {"distances", "--format", "mat|csv",
     "the graph check's matrix form or CSV with labels\n"
     "(default: csv for an OUT ending in .csv, else mat)"},
    {"distances", "--threads", "N", "search on N threads (default: every core)"},
};

// The help's second column: where the meaning starts, after two spaces and the option.
constexpr qsizetype kMeaningColumn = 20;

} // namespace

// Counts the words of the value's form by its spaces: "START END" gives 2, "XMIN,YMIN,XMAX,YMAX"
// gives 1 and an empty form gives 0. Two spaces in a row would count a value too many.
int CommandOption::valueCount() const
{
    const QString form = QString::fromUtf8(value);
    return form.isEmpty() ? 0 : int(form.count(QLatin1Char(' '))) + 1;
}

std::span<const CommandOption> CommandOptions()
{
    // Built once, on the first call, and never changed afterwards, so the returned span stays
    // valid. The rows copy pointers and not text, so the strings a format declares must live as
    // long as the program.
    static const std::vector<CommandOption> options = [] {
        std::vector<CommandOption> all;
        for (const CommandOption& row : kRows) {
            if (!StandsForFormat(row)) {
                all.push_back(row);
                continue;
            }
            const ExchangeFormat* format = FindFormat(QString::fromLatin1(row.name));
            if (!format)
                continue; // the tests hold the help to the manual page, which names them all
            const std::span<const FormatOption> own =
                QLatin1StringView(row.command) == QLatin1StringView("import")
                    ? format->importOptions()
                    : format->exportOptions();
            // The format's options go in where its row stood, which lets the table decide their
            // place in the help.
            for (const FormatOption& option : own)
                all.push_back({row.command, option.name, option.value, option.help});
        }
        return all;
    }();
    return options;
}

QStringList CommandOptionNames(const QString& command)
{
    QStringList names;
    for (const CommandOption& option : CommandOptions())
        if (command == QLatin1String(option.command))
            names << QString::fromUtf8(option.name);
    return names;
}

QString CommandOptionLines(const QString& command)
{
    // The text still holds placeholders such as {exports}; OptionsText in the help code fills them
    // in.
    QString text;
    QStringList heading; // the options told by the next help, when several share one
    for (const CommandOption& option : CommandOptions()) {
        if (command != QLatin1String(option.command))
            continue;
        heading << QString::fromUtf8(option.name);
        if (!option.help)
            continue;
        // An option on its own is shown with its value's form, while a group is shown by names
        // only, as in "--crs, --origin, --scale".
        QString head = QStringLiteral("  ");
        if (heading.size() > 1)
            head += heading.join(QStringLiteral(", "));
        else
            head +=
                heading.front() +
                (*option.value ? QLatin1Char(' ') + QString::fromUtf8(option.value) : QString());
        heading.clear();
        // The meaning starts in column 20 with at least two spaces before it. "  --format mat|csv"
        // has 18 characters and just fits; "  --fit XMIN,YMIN,XMAX,YMAX" has 27, so its meaning
        // moves to the next line.
        const QString indent(kMeaningColumn, QLatin1Char(' '));
        // A long option stands on a line of its own, its meaning under the column.
        if (head.size() >= kMeaningColumn - 1)
            text += head + QLatin1Char('\n') + indent;
        else
            text += head.leftJustified(kMeaningColumn);
        // Line feeds inside a help text are given the same indent, so its later lines stay under
        // the first.
        text +=
            QString::fromUtf8(option.help).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) +
            QLatin1Char('\n');
    }
    return text;
}
