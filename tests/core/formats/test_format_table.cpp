// The table of formats: lookups by name and extension, what each entry can do and which files
// it stands for, and the export and import run through it refusing outputs that are inputs
// whichever front end calls them.
#include "support/ExchangeFixture.h"

#include "exchange/ExportImport.h"
#include "formats/Formats.h"
#include "model/FileMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the table from two sides. The first tests ask it for entries and compare what these
// declare with fixed rows, without touching a drawing. The later ones write small files into a
// temporary folder and run DrawingExport or ImportDrawing with an entry found by name. Exports go
// through open() and then write(); refusals must come with the files left as they were. A format
// added to the table or given other abilities needs its rows and name lists changed here too.
class TestFormatTable : public QObject
{
    Q_OBJECT

private slots:
    void formatForPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format"); // empty: none
        QTest::newRow("svg") << "out.svg"
                             << "svg";
        QTest::newRow("upper case") << "OUT.SVG"
                                    << "svg";
        QTest::newRow("mixed case") << "dir/net.GraphML"
                                    << "graphml";
        QTest::newRow("pdf") << "a.b.pdf"
                             << "pdf";
        QTest::newRow("png") << "shot.png"
                             << "png";
        // Only the last extension counts, so the "nodes" part does not get in the way of finding
        // the format.
        QTest::newRow("table of a pair") << "roads.nodes.csv"
                                         << "csv";
        QTest::newRow("geojson") << "roads.geojson"
                                 << "geojson";
        QTest::newRow(".json is GeoJSON") << "roads.json"
                                          << "geojson";
        QTest::newRow(".JSON is GeoJSON") << "roads.JSON"
                                          << "geojson";
        QTest::newRow("geopackage") << "roads.GPKG"
                                    << "gpkg";
        QTest::newRow("shapefile") << "roads.lines.shp"
                                   << "shp";
        QTest::newRow("flatgeobuf") << "roads.fgb"
                                    << "fgb";
        // The extension differs from the format's name: "gis" is a single entry that reads files
        // of other kinds, and it does not write.
        QTest::newRow("kml through gdal") << "roads.kml"
                                          << "gis";
        // A .gml's content chooses between its two kinds; one that is not there yet is the
        // graph kind, which export writes.
        QTest::newRow("gml not there yet") << "roads.GML"
                                           << "gml";
        // The program's own drawing is not an exchange format, so its extension finds nothing.
        QTest::newRow("drawing") << "net.xy"
                                 << "";
        QTest::newRow("unknown") << "notes.txt"
                                 << "";
        // A path that equals a format's name but has no dot has no extension; the lookup by path
        // must not fall back on names.
        QTest::newRow("no extension") << "graphml"
                                      << "";
        QTest::newRow("trailing dot") << "net."
                                      << "";
        // The dot belongs to the folder, so the extension has to be sought after the last slash
        // only.
        QTest::newRow("extension of the folder only") << "out.svg/net"
                                                      << "";
    }
    void formatForPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, format);
        const ExchangeFormat* found = FormatForPath(path);
        // A lookup that finds nothing returns null, which is turned into an empty string here to
        // match the rows that expect none.
        QCOMPARE(found ? QString(found->name()) : QString(), format);
    }

    void findByName()
    {
        // Compares pointers: both spellings must lead to the same entry of the table. Two nulls
        // would be equal as well, so the next line makes sure that there is an entry.
        QCOMPARE(FindFormat(u"GraphML"), FindFormat(u"graphml"));
        QVERIFY(FindFormat(u"graphml"));
        QCOMPARE(FindFormat(u"CSV")->title(), QLatin1String("CSV"));
        // A name is a name: an extension that only stands for a format names none.
        QVERIFY(!FindFormat(u"json"));
        // An empty name must find nothing rather than, say, the first entry.
        QVERIFY(!FindFormat(u""));
        QVERIFY(!FindFormat(u"xy"));
    }

    void capabilities_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("xml");
        QTest::newRow("svg") << "svg" << false << true << true << true;
        QTest::newRow("pdf") << "pdf" << false << true << true << false;
        // A picture that the table neither reads nor writes: the entry is there to be found by
        // name or path, but it is missing from both lists in namesInTableOrder.
        QTest::newRow("png") << "png" << false << false << true << false;
        QTest::newRow("graphml") << "graphml" << true << true << false << true;
        QTest::newRow("csv") << "csv" << true << true << false << false;
        QTest::newRow("geojson") << "geojson" << true << true << false << false;
        QTest::newRow("gpkg") << "gpkg" << true << true << false << false;
        QTest::newRow("shp") << "shp" << true << true << false << false;
        QTest::newRow("fgb") << "fgb" << true << true << false << false;
        QTest::newRow("gis") << "gis" << true << false << false << false;
    }
    void capabilities()
    {
        QFETCH(QString, name);
        const ExchangeFormat* f = FindFormat(name);
        // Stops the row when the name is unknown, since the lines below use the pointer.
        QVERIFY(f);
        // QTEST compares with the named column of the current row, so the names here must be those
        // of the data function.
        QTEST(f->canRead(), "reads");
        QTEST(f->canWrite(), "writes");
        QTEST(f->has(ExchangeFormat::Picture), "picture");
        QTEST(f->has(ExchangeFormat::XmlText), "xml");
    }

    void namesInTableOrder()
    {
        // names() keeps the formats for which the predicate holds, in the order of the table. The
        // lists are compared as sequences, so moving an entry fails the test just as losing one
        // does.
        const auto writes = [](const ExchangeFormat& f) { return f.canWrite(); };
        const auto reads = [](const ExchangeFormat& f) { return f.canRead(); };
        QCOMPARE(Formats().names(writes), QStringList({"svg", "pdf", "graphml", "csv", "gml", "dot",
                                                       "geojson", "gpkg", "shp", "fgb"}));
        // Formats such as gexf, pajek and osm stand in this list alone because they are only read;
        // svg and pdf stand in the other alone because they are only written.
        QCOMPARE(Formats().names(reads),
                 QStringList({"graphml", "csv", "gexf", "node-link", "gml", "pajek", "dot", "osm",
                              "geojson", "gpkg", "shp", "fgb", "gis"}));
    }

    // Each format declares the options it takes; the tool's checks and its help read them, so
    // an option lost from a format would be refused for it, and one taken by the wrong format
    // would be accepted and ignored.
    void optionsOfEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("imports");
        QTest::addColumn<bool>("exports");
        // The two flags are separate questions: a format may take an option when it is imported
        // and refuse the same one when it is exported, as here, or the reverse, as shp does with
        // --crs.
        QTest::newRow("geojson layer") << "geojson"
                                       << "--layer" << true << false;
        QTest::newRow("gis source crs") << "gis"
                                        << "--source-crs" << true << false;
        QTest::newRow("shp placed") << "shp"
                                    << "--crs" << false << true;
        // An option for placing an export has no use in a format that is only read, so both
        // answers are no.
        QTest::newRow("gis read only") << "gis"
                                       << "--origin" << false << false;
        QTest::newRow("osm profile") << "osm"
                                     << "--profile" << true << false;
        QTest::newRow("osm no layer") << "osm"
                                      << "--layer" << false << false;
        QTest::newRow("csv none") << "csv"
                                  << "--snap" << false << false;
        QTest::newRow("svg size") << "svg"
                                  << "--size" << false << true;
        QTest::newRow("pdf path") << "pdf"
                                  << "--path" << false << true;
        // The PNG is a picture with a size, yet it is not written through this table, so the
        // option must not be accepted for it.
        QTest::newRow("png not exported") << "png"
                                          << "--size" << false << false;
        QTest::newRow("graphml no crs") << "graphml"
                                        << "--crs" << false << false;
    }
    void optionsOfEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, option);
        const ExchangeFormat* f = FindFormat(format);
        QVERIFY(f);
        QTEST(f->takesOption(option), "imports");
        QTEST(f->takesExportOption(option), "exports");
        // Goes through both lists of the format, whatever the row's option is, so each entry must
        // have its value set and a help text of at least one character. The pointer is tested
        // before it is read, and a failure prints the option's name.
        for (const std::span<const FormatOption> options : {f->importOptions(), f->exportOptions()})
            for (const FormatOption& o : options)
                QVERIFY2(o.value && o.help && *o.help, o.name);
    }

    void filesOfAName_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("files");
        // Naming the pair, its nodes table or its lines table must give these same two files, in
        // this order and in the same folder.
        const QStringList pair = {"d/roads.nodes.csv", "d/roads.lines.csv"};
        QTest::newRow("csv pair name") << "csv"
                                       << "d/roads.csv" << pair;
        QTest::newRow("csv nodes table") << "csv"
                                         << "d/roads.nodes.csv" << pair;
        // The part that names the table is recognised in any case, and the names that come back
        // are in lower case, while "d/roads" stays as it was.
        QTest::newRow("csv lines table, any case") << "csv"
                                                   << "d/roads.LINES.CSV" << pair;
        // Without an extension the whole name is taken as the stem, and both table names are added
        // to it.
        QTest::newRow("csv without extension")
            << "csv"
            << "roads" << QStringList({"roads.nodes.csv", "roads.lines.csv"});
        QTest::newRow("graphml") << "graphml"
                                 << "a.graphml" << QStringList({"a.graphml"});
        QTest::newRow("svg") << "svg"
                             << "a.svg" << QStringList({"a.svg"});
        QTest::newRow("gpkg") << "gpkg"
                              << "d/a.gpkg" << QStringList({"d/a.gpkg"});
        // Each of the two tables is five files, so ten names are expected, all of the nodes table
        // before those of the lines table. Leaving one out would keep it from the checks that
        // compare outputs with inputs.
        QTest::newRow("shp pair, every sidecar")
            << "shp"
            << "d/a.lines.shp"
            << QStringList({"d/a.nodes.shp", "d/a.nodes.shx", "d/a.nodes.dbf", "d/a.nodes.prj",
                            "d/a.nodes.cpg", "d/a.lines.shp", "d/a.lines.shx", "d/a.lines.dbf",
                            "d/a.lines.prj", "d/a.lines.cpg"});
        QTest::newRow("fgb pair") << "fgb"
                                  << "a.fgb" << QStringList({"a.nodes.fgb", "a.lines.fgb"});
    }
    void filesOfAName()
    {
        QFETCH(QString, format);
        QFETCH(QString, path);
        QTEST(FindFormat(format)->files(path), "files");
        // The export is built but not opened, so x.xy need not exist: its outputs follow from the
        // format and the path alone, and must agree with the format's own answer.
        QCOMPARE(DrawingExport(*FindFormat(format), QStringLiteral("x.xy"), path).outputs(),
                 FindFormat(format)->files(path));
    }

    // The check lives in the table's operations, so every front end gets it: an output spelt
    // differently from the input it is stays refused, and the file keeps its bytes.
    void exportRefusesOutputThatIsTheDrawing()
    {
        // Tries one graph format and one picture format, as the refusal must not depend on the
        // kind of output.
        QTemporaryDir dir;
        const QString drawing = dir.filePath(QStringLiteral("net.xy"));
        QVERIFY(WriteDrawing(drawing, MixedDrawing()));
        const QByteArray before = ReadBytes(drawing);
        for (const char* name : {"graphml", "svg"}) {
            // The "/./" makes the two paths differ as text while they name one file, so comparing
            // strings would let this through.
            DrawingExport job(*FindFormat(QString::fromLatin1(name)), drawing,
                              dir.path() + QStringLiteral("/./net.xy"));
            // The refusal must come from open(), before write() has a chance to replace the
            // drawing.
            const Result opened = job.open();
            QVERIFY(!opened);
            QVERIFY2(opened.message.contains(QLatin1String("it is the same file as the input")),
                     qPrintable(opened.message));
        }
        // Compared once after both formats, so a change made by either of them would show.
        QCOMPARE(ReadBytes(drawing), before);
    }

    void exportWritesEveryFileOfTheFormat()
    {
        QTemporaryDir dir;
        const QString drawing = dir.filePath(QStringLiteral("net.xy"));
        QVERIFY(WriteDrawing(drawing, MixedDrawing()));
        DrawingExport job(*FindFormat(u"csv"), drawing, dir.filePath(QStringLiteral("p.csv")));
        // open() comes first, since it reads the drawing and collects the notes, and write() then
        // makes the files.
        QVERIFY(job.open());
        // Every line of this drawing joins two nodes, so nothing is left out and there is nothing
        // to note.
        QVERIFY(job.notes().isEmpty());
        QVERIFY(job.write());
        // Asks the job for its files rather than naming them, so both tables must exist and begin
        // with their "num" column.
        for (const QString& file : job.outputs())
            QVERIFY2(ReadBytes(file).startsWith("num,"), qPrintable(file));
    }

    // A graph has no place for a line that joins no two nodes; a picture draws what it can.
    void notesOnlyWhereSomethingIsLeftOut()
    {
        QTemporaryDir dir;
        const QString drawing = dir.filePath(QStringLiteral("net.xy"));
        GraphModel m = MixedDrawing();
        // Nodes are numbered from 1, so a line that starts at 0 has no node at that end.
        m.gLArray[2].Fnode = 0;
        QVERIFY(WriteDrawing(drawing, m));
        // The note gives the number the line carries in the drawing, 9, and not its place 2 in the
        // array.
        const QStringList leftOut{"line 9 was left out: it does not join two nodes of the drawing"};
        for (const char* name : {"graphml", "csv", "geojson", "svg", "pdf"}) {
            // The output's name is a mere placeholder: the job is only opened, so nothing is
            // written to the working folder.
            DrawingExport job(*FindFormat(QString::fromLatin1(name)), drawing, QStringLiteral("o"));
            QVERIFY(job.open());
            // The expectation follows from the Picture flag, not from a list of names, so svg and
            // pdf must stay silent and the other three must give exactly this one note.
            QCOMPARE(job.notes(),
                     FindFormat(QString::fromLatin1(name))->has(ExchangeFormat::Picture)
                         ? QStringList()
                         : leftOut);
        }
    }

    void importRefusesDrawingThatIsAnInput()
    {
        QTemporaryDir dir;
        const QString nodes = dir.filePath(QStringLiteral("p.nodes.csv"));
        QVERIFY(WriteBytes(nodes, "num,x,y\r\n1,0,0\r\n"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("p.lines.csv")), "from,to\r\n"));
        // The input is given as the pair's name and the drawing as its nodes table. The clash
        // shows only once the name has been turned into its two files.
        ImportJob job{{dir.filePath(QStringLiteral("p.csv")), nodes, {}}};
        const Result result = ImportDrawing(*FindFormat(u"csv"), job);
        QVERIFY(!result);
        // Both places of %1 are filled by the one arg() call, so the output and the input must be
        // quoted with the same path.
        QCOMPARE(result.message,
                 QStringLiteral("Cannot write %1: it is the same file as the input %1; nothing "
                                "was written.")
                     .arg(QuotedPath(nodes)));
        // The message says that nothing was written, and this holds it to that.
        QCOMPARE(ReadBytes(nodes), QByteArray("num,x,y\r\n1,0,0\r\n"));
    }

    void importRefusesTablesThatAreOneFile()
    {
        QTemporaryDir dir;
        const QString nodes = dir.filePath(QStringLiteral("p.nodes.csv"));
        QVERIFY(WriteBytes(nodes, "num,x,y\r\n"));
        // The lines table is only a link to the nodes table, so the two names differ but lead to
        // one file. The check must look at the files themselves, not at their names.
        QVERIFY(QFile::link(nodes, dir.filePath(QStringLiteral("p.lines.csv"))));
        const QString out = dir.filePath(QStringLiteral("out.xy"));
        ImportJob job{{dir.filePath(QStringLiteral("p.csv")), out, {}}};
        const Result result = ImportDrawing(*FindFormat(u"csv"), job);
        QVERIFY(!result);
        QVERIFY2(result.message.contains(QLatin1String("two tables of a pair")),
                 qPrintable(result.message));
        // A refused import must not leave a drawing behind, not even an empty one.
        QVERIFY(!QFile::exists(out));
    }

    // Sends a drawing out as GraphML and reads it back, then compares the job's own counts with
    // what the drawing holds.
    void importCountsWhatItWrote()
    {
        QTemporaryDir dir;
        const QString drawing = dir.filePath(QStringLiteral("net.xy"));
        QVERIFY(WriteDrawing(drawing, MixedDrawing()));
        const QString graphml = dir.filePath(QStringLiteral("net.graphml"));
        DrawingExport job(*FindFormat(u"graphml"), drawing, graphml);
        // The && keeps write() from running when open() has failed.
        QVERIFY(job.open() && job.write());
        ImportJob back{{graphml, dir.filePath(QStringLiteral("back.xy")), {}}};
        const Result result = ImportDrawing(*FindFormat(u"graphml"), back);
        QVERIFY2(result, qPrintable(result.message));
        // The job holds its counts after the import has run. All 4 nodes and 4 lines must return,
        // which also shows that the way out and back loses none.
        QCOMPARE(back.nodes(), 4);
        QCOMPARE(back.lines(), 4);
    }
};

QTEST_MAIN(TestFormatTable)
#include "test_format_table.moc"
