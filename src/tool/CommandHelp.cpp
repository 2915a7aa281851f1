/*
 * Composes the help, usage and version texts and returns them as strings, leaving the printing to
 * the caller. One table of commands supplies the names, synopses and summaries, and the option
 * lines come from the table behind CommandOptionLines, joined by the command's name. Names of
 * formats and layouts are filled in last, so the help follows what the program supports.
 */
#include "tool/CommandHelp.h"

#include "exchange/GraphLayout.h"
#include "tool/CommandLine.h"
#include "tool/ExchangeCommands.h"

#include <QStringList>

namespace
{

// The order of the rows is the order in which the help lists the commands. A name must be spelled
// as in the option table, since a mismatch would make the command appear to have no options. Each
// synopsis line has to end in a line feed, because Indented splits the text there.
const CommandHelp kCommands[] = {
    {"check", "vectrana-tool check DRAWING\n",
     "Runs the graph check the desktop program runs and prints its status text. A drawing that\n"
     "passes gets its distance matrix file beside it (net.xy gives net.mat).\n"},
    {"path", "vectrana-tool path DRAWING START END\n",
     "Prints the shortest route between the nodes labelled START and END as the status bar\n"
     "shows it, after the graph check in memory (no matrix file is written).\n"},
    {"render", "vectrana-tool render DRAWING OUT.png [--size WxH] [--path START END]\n",
     "Draws the whole drawing into a PNG picture, as the desktop program draws it.\n"},
    {"export",
     "vectrana-tool export DRAWING OUT [--format F] [--size WxH] [--path START END]\n"
     "vectrana-tool export DRAWING OUT [--format F] [--crs EPSG:N [--origin X,Y] [--scale S]]\n",
     "Writes the drawing as an SVG or PDF picture, GraphML, a CSV pair (OUT.nodes.csv and\n"
     "OUT.lines.csv), GeoJSON, or a GIS layer pair through GDAL: GeoPackage, Shapefile\n"
     "(OUT.nodes.shp and OUT.lines.shp) or FlatGeobuf (OUT.nodes.fgb and OUT.lines.fgb).\n"},
    {"import",
     "vectrana-tool import IN OUT.xy [--format F] [--fit XMIN,YMIN,XMAX,YMAX] [--flip-y] "
     "[--layout NAME]\n"
     "vectrana-tool import LAYERS OUT.xy [--format F] [--fit XMIN,YMIN,XMAX,YMAX] [--layer NAME]\n"
     "                     [--snap D] [--length-field F] [--oneway-field F] [--label-field F]\n"
     "                     [--source-crs CRS]\n"
     "vectrana-tool import STREETS OUT.xy [--profile P] [--fit XMIN,YMIN,XMAX,YMAX]\n",
     "Reads GraphML, a CSV pair of node and line tables, or any vector source GDAL reads, and\n"
     "writes it as a drawing. Positions that are not whole numbers are fitted into 0,0,1000,700\n"
     "when rounding would move or merge nodes; nodes without positions are laid out. A line\n"
     "layer of a GIS becomes a network: a node at every line end and shared vertex, each line\n"
     "labelled with its length.\n"},
    {"routes",
     "vectrana-tool routes DRAWING --from START [--to END]... [--threads N] [LAYER]\n"
     "vectrana-tool routes DRAWING --pairs FILE [--threads N] [LAYER]\n"
     "  LAYER: --geojson OUT | --gis OUT [--crs EPSG:N [--origin X,Y] [--scale S]]\n"
     "vectrana-tool routes STREETS --from LON,LAT --to LON,LAT [--to LON,LAT]... [STREET]\n"
     "vectrana-tool routes STREETS --pairs FILE [STREET]\n"
     "  STREET: [--profile P] [--max-snap M] [--crs EPSG:N] [--threads N] "
     "[--geojson OUT | --gis OUT]\n",
     "Prints one CSV row per pair: start, end, length, and the route's labels. With --geojson\n"
     "or --gis it also writes each route as a line with its start, end and length.\n"
     "Over STREETS, an OpenStreetMap file (.osm, .osm.pbf, .osm.bz2), the ends are positions,\n"
     "each snapped to the nearest point of the nearest street; the row is start, end, length\n"
     "in metres and the streets passed, and the layer (WGS 84) follows the streets.\n"
     "Profiles: car: highway motorway, trunk, primary, secondary, tertiary (and their _link),\n"
     "unclassified, residential, living_street, service, road; not area=yes, not access,\n"
     "motor_vehicle or motorcar no or private; one way by oneway yes/true/1 (along), -1/reverse\n"
     "(against), no (both), else junction roundabout/circular and motorway(_link) along.\n"
     "foot: the car roads but motorway and trunk (and links), plus footway, path, pedestrian,\n"
     "steps, track, cycleway, bridleway; not access or foot no or private; all both ways.\n"
     "bike: foot's ways but steps; car's one-way rules unless oneway:bicycle=no; not bicycle=no.\n"
     "STREETS may also be a line layer a GIS reads (--layer, --oneway-field, --label-field as\n"
     "import takes them): positions and --max-snap are then in the layer's system and units.\n"},
    {"distances", "vectrana-tool distances DRAWING OUT [--format mat|csv] [--threads N]\n",
     "Writes the shortest distance between every ordered pair of nodes.\n"},
    {"help", "vectrana-tool help [COMMAND]\n",
     "Prints this tool's help, or one command's synopsis and options.\n"},
};

// The lines of a synopsis, the first after "usage: " and the others lined up under it.
QString Indented(const char* synopsis, const QString& first, const QString& rest)
{
    // Empty parts are dropped because the line feed at the end of a synopsis would otherwise give
    // one more line holding nothing but the indent. Spaces at the start of a continued line, as in
    // the import synopsis, are kept and come after the indent.
    QStringList lines = QString::fromUtf8(synopsis).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += (i == 0 ? first : rest) + lines[i] + QLatin1Char('\n');
    return text;
}

// The options with the lists of formats the format table gives in their places.
QString OptionsText(const CommandHelp& command)
{
    // The replacement works on lines already laid out in columns, so a long list of formats is not
    // wrapped again. A placeholder in the option table needs a matching line here, or it reaches
    // the user with its braces.
    return CommandOptionLines(QString::fromUtf8(command.name))
        .replace(QLatin1String("{exports}"), ExportFormatNames())
        .replace(QLatin1String("{imports}"), ImportFormatNames())
        .replace(QLatin1String("{pictures}"), PictureFormatNames())
        .replace(QLatin1String("{layouts}"), LayoutNames().join(QStringLiteral(", ")))
        .replace(QLatin1String("{placed}"), PlacedFormatNames())
        .replace(QLatin1String("{sources}"), SourceFormatNames())
        .replace(QLatin1String("{routelayers}"), RouteFormatNames());
}

} // namespace

// Compares the whole name, case included. The pointer leads into the static table, so it stays
// valid for the life of the program and the caller must not free it.
const CommandHelp* FindCommandHelp(const QString& name)
{
    for (const CommandHelp& command : kCommands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

QString UsageText(const CommandHelp& command)
{
    // The second prefix is seven spaces, the width of "usage: ", so the forms of a command with
    // several synopsis lines start in the same column.
    return Indented(command.synopsis, QStringLiteral("usage: "), QStringLiteral("       "));
}

QString CommandHelpText(const CommandHelp& command)
{
    QString text = UsageText(command) + QLatin1Char('\n') + QString::fromUtf8(command.summary);
    // Commands without rows in the option table, such as check and path, get no heading, which
    // would otherwise stand above nothing.
    if (!CommandOptionNames(QString::fromUtf8(command.name)).isEmpty())
        text += QStringLiteral("\nOptions:\n") + OptionsText(command);
    return text;
}

QString ToolHelpText()
{
    QString text = QStringLiteral("usage: vectrana-tool COMMAND ARGUMENT...\n"
                                  "Checks, searches, draws and converts Vectrana drawings (.xy) "
                                  "with the desktop program's code.\n\n");
    // Both prefixes are the same two spaces here, as the list has its own usage line above it. The
    // summaries are left out; they appear in the help of a single command.
    for (const CommandHelp& command : kCommands)
        text += Indented(command.synopsis, QStringLiteral("  "), QStringLiteral("  "));
    // This part is fixed text. The exit codes in it are not taken from the constants the commands
    // return, so a change to one of those has to be repeated here by hand.
    text += QStringLiteral(
        "  vectrana-tool COMMAND --help\n"
        "  vectrana-tool --version\n"
        "\n"
        "help COMMAND or COMMAND --help tells a command's options. Every argument is the tool's:\n"
        "a name that starts with a single - is a file name. Every output replaces its file\n"
        "atomically; messages go to standard error and name the file and the line.\n"
        "\n"
        "Exit codes: 0 success, 1 the analysis refused (a finding of the check, an unknown\n"
        "label, no route), 2 an input cannot be read or an output cannot be written,\n"
        "64 wrong usage, 69 a module the command needs is missing (it names the Debian package\n"
        "of its library). The manual page is vectrana-tool(1).\n");
    return text;
}

QString ToolUsageText()
{
    // The names come from the table, so a new row shows up in this list without further work:
    // "check, path, render" and so on, in table order.
    QStringList names;
    for (const CommandHelp& command : kCommands)
        names << QString::fromUtf8(command.name);
    return QStringLiteral("usage: vectrana-tool COMMAND ARGUMENT...\n"
                          "Commands: %1. vectrana-tool --help tells more.\n")
        .arg(names.join(QStringLiteral(", ")));
}

// The version is joined to the text around it by the compiler, so VECTRANA_VERSION has to be
// defined as a quoted string and not as a bare number.
QString ToolVersionText() { return QStringLiteral("vectrana-tool " VECTRANA_VERSION "\n"); }
