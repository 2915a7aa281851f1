// vectrana-tool export as a user runs it, and its files opened with the programs people read
// them with (each check skips when its program is not installed).
#include "support/ExchangeFixture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Runs the tool's export on small drawings and on the shipped examples, then judges it by its exit
// code, by what it prints and by the files it leaves. A slot whose name ends in _data supplies the
// rows for the slot it is named after, and QFETCH takes them up there by column name. The tests
// share one temporary folder as the tool's working directory, so files from earlier rows and tests
// are still there later. exportRoads fills that folder with one set of road exports, which the
// networkx, GDAL and viewer tests read from the outside.
class TestExchangeTool : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // The roads example and its exports beside it, made once.
    void exportRoads()
    {
        // The PDF stands for the whole set: once it exists, a later caller reuses the exports, so
        // these tests can run in whatever order or alone.
        if (QFile::exists(path("roads.pdf")))
            return;
        QFile::copy(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/road_network.xy"),
                    path("roads.xy"));
        // The CSV name yields a pair, roads.nodes.csv and roads.lines.csv, so these five names
        // leave six files.
        for (const QString out :
             {"roads.svg", "roads.pdf", "roads.graphml", "roads.csv", "roads.geojson"}) {
            const ToolRun r = RunTool({"export", "roads.xy", out}, dir.path());
            // GeoJSON says that GIS tools take its drawing coordinates for degrees.
            QCOMPARE(r.err.isEmpty(), !out.endsWith(QLatin1String(".geojson")));
            QCOMPARE(r.exitCode, 0);
        }
    }

private slots:
    // The file to inspect has its own column because it need not be the name given to the tool:
    // m.csv is asked for, but m.nodes.csv and m.lines.csv are what appear.
    void formatsByNameOrOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("svg") << QStringList{"export", "m.xy", "m.svg"} << "m.svg"
                             << QByteArray("<?xml");
        QTest::newRow("pdf sized") << QStringList{"export", "m.xy", "m.pdf", "--size", "300x200"}
                                   << "m.pdf" << QByteArray("%PDF-");
        QTest::newRow("graphml") << QStringList{"export", "m.xy", "m.graphml"} << "m.graphml"
                                 << QByteArray("<?xml");
        QTest::newRow("csv nodes")
            << QStringList{"export", "m.xy", "m.csv"} << "m.nodes.csv" << QByteArray("num,x,y,");
        QTest::newRow("csv lines") << QStringList{"export", "m.xy", "m.csv"} << "m.lines.csv"
                                   << QByteArray("num,from,to,");
        QTest::newRow("geojson") << QStringList{"export", "m.xy", "m.geojson"} << "m.geojson"
                                 << QByteArray("{\"type\":\"FeatureCollection\"");
        QTest::newRow("json") << QStringList{"export", "m.xy", "m.json"} << "m.json"
                              << QByteArray("{\"type\":\"FeatureCollection\"");
        // The extension .txt names no format here, so the option alone must decide. The row also
        // puts the option before the two file names, where the others put theirs last.
        QTest::newRow("named format")
            << QStringList{"export", "--format", "GraphML", "m.xy", "m.txt"} << "m.txt"
            << QByteArray("<?xml");
        // The name says SVG and the option says GeoJSON. A file that begins with a brace, not with
        // the XML declaration, shows that the option was followed.
        QTest::newRow("format wins")
            << QStringList{"export", "m.xy", "m.svg", "--format", "geojson"} << "m.svg"
            << QByteArray("{");
    }
    void formatsByNameOrOption()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QByteArray, start);
        // Rows share output names. Without this, "csv lines" could pass on the m.lines.csv that
        // "csv nodes" left behind, even if its own run wrote nothing.
        QFile::remove(path(file));
        QVERIFY(WriteDrawing(path("m.xy"), MixedDrawing()));
        const ToolRun r = RunTool(args, dir.path());
        // GeoJSON in drawing coordinates comes with the note that GIS tools read degrees.
        const bool geojson = start.startsWith('{');
        // Two booleans are compared, so a note missing from GeoJSON fails just as a note beside
        // another format does. The format is judged by the expected first byte, not by the file
        // name, which brings in the "json" and "format wins" rows too.
        QCOMPARE(r.err.startsWith(QLatin1String("Note: GeoJSON cannot say")), geojson);
        QCOMPARE(r.err.count(QLatin1Char('\n')), geojson ? 1 : 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(ReadBytes(path(file)).startsWith(start),
                 qPrintable(ReadBytes(path(file)).left(80)));
    }

    // The exit codes fall into three groups: 64 for a command line that is wrong in itself, 2 for
    // a file that cannot be read or written, and 1 for a route that cannot be found.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("png") << QStringList{"export", "m.xy", "o.png"} << 64
                             << "vectrana-tool: PNG pictures are made by render\n";
        QTest::newRow("no format") << QStringList{"export", "m.xy", "o.dat"} << 64
                                   << "vectrana-tool: cannot tell the format of \"o.dat\"";
        QTest::newRow("unknown format") << QStringList{"export", "m.xy", "o.svg", "--format", "dxf"}
                                        << 64 << "vectrana-tool: cannot tell";
        QTest::newRow("size of graphml")
            << QStringList{"export", "m.xy", "o.graphml", "--size", "9x9"} << 64
            << "vectrana-tool: --size and --path belong to the pictures";
        QTest::newRow("path of csv") << QStringList{"export", "m.xy", "o.csv", "--path", "a", "b"}
                                     << 64 << "vectrana-tool: --size and --path belong";
        // The text splits at the x into width 0 and height 9, and the width is below the allowed
        // 1.
        QTest::newRow("bad size") << QStringList{"export", "m.xy", "o.svg", "--size", "0x9"} << 64
                                  << "vectrana-tool: --size \"0x9\": the width and the height "
                                     "must each be from 1 to 16384 pixels";
        QTest::newRow("one file") << QStringList{"export", "m.xy"} << 64
                                  << "vectrana-tool: export takes a drawing and an output file";
        QTest::newRow("missing drawing")
            << QStringList{"export", "none.xy", "o.svg"} << 2 << "Cannot open \"none.xy\"";
        QTest::newRow("no folder") << QStringList{"export", "m.xy", "gone/o.graphml"} << 2
                                   << "Cannot write \"gone/o.graphml\": ";
        // The folders that block this row and the next are made by refusals() before the tool
        // runs.
        QTest::newRow("folder in the way") << QStringList{"export", "m.xy", "o.geojson"} << 2
                                           << "Cannot write \"o.geojson\": It is a folder.\n";
        QTest::newRow("half of the csv pair blocked")
            << QStringList{"export", "m.xy", "p.csv"} << 2
            << "Cannot write \"p.lines.csv\": It is a folder.\n";
        QTest::newRow("unknown start")
            << QStringList{"export", "m.xy", "o.svg", "--path", "nobody", "甲"} << 1 << "";
        // lonely.xy has the nodes of the mixed drawing but no lines, so no route can exist in it.
        QTest::newRow("isolated node")
            << QStringList{"export", "lonely.xy", "o.pdf", "--path", "a", "b"} << 1
            << "There have some Isolated Node \n";
        QTest::newRow("control character")
            << QStringList{"export", "ctl.xy", "o.graphml"} << 2
            << "Cannot write \"o.graphml\": the label of node 1 holds a character that "
               "GraphML cannot hold.\n";
    }
    // Every row gets the same set of drawings and blocking folders, whether it uses them or not,
    // so the listing taken before the run differs between rows in nothing that matters to the
    // check.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QVERIFY(WriteDrawing(path("m.xy"), MixedDrawing()));
        GraphModel lonely = MixedDrawing();
        lonely.gLCount = 0;
        // The arrays count from 1, as gNArray[1] below being "node 1" in the expected message
        // shows. A drawing without lines therefore still keeps slot 0.
        lonely.gLArray.resize(1);
        QVERIFY(WriteDrawing(path("lonely.xy"), lonely));
        GraphModel control = MixedDrawing();
        // The escape \a is the control character U+0007, which XML 1.0 does not allow even as a
        // character reference, so GraphML has no way to write this label.
        control.gNArray[1].Label = QStringLiteral("bell\a");
        QVERIFY(WriteDrawing(path("ctl.xy"), control));
        QDir(dir.path()).mkpath("o.geojson");
        QDir(dir.path()).mkpath("p.lines.csv"); // the nodes table must not be written alone
        // Taken after all the set-up and before the run, so that a difference can only come from
        // the tool. Hidden entries are listed too, which also catches a temporary file left
        // behind. Names are compared, not contents.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const ToolRun r = RunTool(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        // Only the beginning is compared, so a row may stop before text that varies, such as the
        // system's reason after "gone/o.graphml".
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        if (exitCode == 64)
            QVERIFY(r.err.contains("usage: vectrana-tool"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 before);
    }

    void routeInThePicture()
    {
        QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/analysis_net.xy"), path("net.xy"));
        ToolRun r = RunTool({"export", "net.xy", "route.svg", "--path", "甲", "丙"}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(ReadBytes(path("route.svg")).contains("stroke:#00ff00"));
        // The same drawing without --path is the counterpart: it shows that the green stroke comes
        // from the route and not from the drawing's own colours.
        r = RunTool({"export", "net.xy", "plain.svg"}, dir.path());
        QVERIFY(!ReadBytes(path("plain.svg")).contains("stroke:#00ff00"));
    }

    // What graph libraries make of the GraphML: a directed graph with typed attributes.
    void graphLibraryReadsGraphML()
    {
        const QString python = SystemProgram("python3");
        // The import is tried only when python3 was found. Both checks come before exportRoads, so
        // a machine without networkx does not export for nothing.
        if (python.isEmpty() ||
            RunProgram(python, {"-c", "import networkx"}, dir.path()).exitCode != 0)
            QSKIP("python3-networkx is not installed");
        exportRoads();
        // The script prints one line for each group of facts, and the checks below pick them out
        // by position, so a new print belongs at the end.
        const ToolRun r = RunProgram(
            python,
            {"-c", "import networkx as nx\n"
                   "g = nx.read_graphml('roads.graphml')\n"
                   "print(g.is_directed(), g.number_of_nodes(), g.number_of_edges())\n"
                   "print(g.nodes['n1']['label'], g.nodes['n1']['x'], "
                   "type(g.nodes['n1']['x']).__name__)\n"
                   "print(g.edges['n1', 'n2']['weight'], g.edges['n1', 'n2']['label'])\n"
                   "print(round(nx.shortest_path_length(g, 'n1', 'n10', weight='weight'), 2))\n"},
            dir.path());
        QCOMPARE(r.err, QString());
        const QStringList lines = r.out.split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("True 10 16"));
        // The type name int shows that x was declared as a number in the GraphML; an attribute
        // declared as a string would print str.
        QCOMPARE(lines.value(1), QStringLiteral("北山 40 int"));
        QCOMPARE(lines.value(2), QStringLiteral("11.4 11.4"));
        QVERIFY2(lines.value(3).toDouble() > 0, qPrintable(r.out));
    }

    // Every shipped example exported: XML to expat, and a graph to networkx.
    void examplesExportAsWellFormedGraphML()
    {
        const QStringList examples =
            QDir(QStringLiteral(VECTRANA_SOURCE_DIR "/examples")).entryList({"*.xy"}, QDir::Files);
        // Guards against a wrong or empty folder, with which the loop below would check nothing
        // and still pass.
        QVERIFY(examples.size() >= 3);
        QString read = QStringLiteral("import networkx as nx\n");
        for (const QString& example : examples) {
            const QString xy = QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + example;
            const QString out = QFileInfo(example).baseName() + QStringLiteral(".graphml");
            const ToolRun r = RunTool({"export", xy, out}, dir.path());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(ExpatError(ReadBytes(path(out))), QString());
            // One print per example is gathered into a single script, so Python starts and loads
            // networkx once for all of them.
            read += QStringLiteral("print(nx.read_graphml('%1').number_of_nodes())\n").arg(out);
        }
        // The search for networkx comes only after the loop, so the exports and the expat checks
        // have already run when this test skips.
        const QString python = SystemProgram("python3");
        if (python.isEmpty() ||
            RunProgram(python, {"-c", "import networkx"}, dir.path()).exitCode != 0)
            QSKIP("python3-networkx is not installed");
        const ToolRun r = RunProgram(python, {"-c", read}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // Each example prints its node count on a line of its own, so the newlines must equal the
        // number of examples.
        QCOMPARE(r.out.count('\n'), examples.size());
    }

    // GDAL opens the GeoJSON and the CSV tables as layers with the fields as columns.
    void gisReadsGeoJsonAndCsv()
    {
        const QString ogrinfo = SystemProgram("ogrinfo");
        if (ogrinfo.isEmpty())
            QSKIP("ogrinfo (gdal-bin) is not installed");
        exportRoads();
        ToolRun r = RunProgram(ogrinfo, {"-ro", "-al", "-so", "roads.geojson"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        // Nodes and lines share one GeoJSON layer: 10 points and 16 lines make 26 features. The
        // CSV tables below hold the same 10 and 16 apart.
        QVERIFY2(r.out.contains("Feature Count: 26"), qPrintable(r.out));
        QVERIFY2(r.out.contains("label: String"), qPrintable(r.out));
        QVERIFY2(r.out.contains("weight: Real"), qPrintable(r.out));
        // In the shared layer a number alone may fit both a node and a line; the condition on
        // radius leaves the node.
        r = RunProgram(
            ogrinfo,
            {"-ro", "-al", "-q", "-where", "num = 1 AND radius IS NOT NULL", "roads.geojson"},
            dir.path());
        QVERIFY2(r.out.contains("POINT (40 240)") && r.out.contains("label (String) = 北山"),
                 qPrintable(r.out));
        // The field names are in double quotes because FROM is a keyword in the query language.
        r = RunProgram(
            ogrinfo, {"-ro", "-al", "-q", "-where", "\"from\" = 1 AND \"to\" = 2", "roads.geojson"},
            dir.path());
        QVERIFY2(r.out.contains("LINESTRING (40 240,150 270)"), qPrintable(r.out));

        r = RunProgram(ogrinfo, {"-ro", "-al", "-so", "roads.nodes.csv"}, dir.path());
        QVERIFY2(r.out.contains("Feature Count: 10") && r.out.contains("fillstyle: String"),
                 qPrintable(r.out));
        // A CSV table has no geometry of its own, so the two open options tell GDAL which columns
        // to build points from. The 4 is quoted because GDAL reads CSV columns as text unless told
        // otherwise.
        r = RunProgram(ogrinfo,
                       {"-ro", "-al", "-q", "-oo", "X_POSSIBLE_NAMES=x", "-oo",
                        "Y_POSSIBLE_NAMES=y", "-where", "num = '4'", "roads.nodes.csv"},
                       dir.path());
        QVERIFY2(r.out.contains("POINT (390 220)") && r.out.contains("label (String) = 白河"),
                 qPrintable(r.out));
        r = RunProgram(ogrinfo, {"-ro", "-al", "-so", "roads.lines.csv"}, dir.path());
        QVERIFY2(r.out.contains("Feature Count: 16"), qPrintable(r.out));
    }

    // The pictures as viewers show them: the same size as the PNG, one page, the labels as text.
    void viewersShowThePictures()
    {
        exportRoads();
        const QString rsvg = SystemProgram("rsvg-convert");
        const QString pdftoppm = SystemProgram("pdftoppm");
        const QString pdftotext = SystemProgram("pdftotext");
        const QString pdffonts = SystemProgram("pdffonts");
        // One missing program skips the whole test, the SVG part included.
        if (rsvg.isEmpty() || pdftoppm.isEmpty() || pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("librsvg2-bin or poppler-utils is not installed");
        ToolRun r = RunProgram(rsvg, {"roads.svg", "-o", "svg.png"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(path("svg.png")).size(), QSize(800, 600));
        // PDF measures in points of 1/72 inch, so at 96 dots per inch a page of 600 by 450 points
        // becomes 800 by 600 pixels, the size of the SVG above.
        r = RunProgram(pdftoppm, {"-r", "96", "-png", "roads.pdf", "page"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        // The pattern takes in every page that was drawn, so a second page would lengthen the list
        // and fail here.
        QCOMPARE(QDir(dir.path()).entryList({"page*.png"}), QStringList{"page-1.png"});
        QCOMPARE(QImage(path("page-1.png")).size(), QSize(800, 600));
        r = RunProgram(pdftotext, {"-enc", "UTF-8", "roads.pdf", "-"}, dir.path());
        QVERIFY2(r.out.contains("北山") && r.out.contains("白河") && r.out.contains("17"),
                 qPrintable(r.out));
        r = RunProgram(pdffonts, {"roads.pdf"}, dir.path());
        QCOMPARE(r.err, QString());
        // pdffonts prints a line of column titles and a line of dashes first; what follows is one
        // line per font.
        const QStringList fonts = r.out.split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!fonts.isEmpty(), qPrintable(r.out));
        // Every face embedded as a tagged subset, the Chinese one included: the columns from the
        // right are the object's id, then uni, sub and emb.
        for (const QString& font : fonts) {
            // The columns are counted from the right because the type may hold a space. A line
            // such as "ABCDEF+Name, CID, TrueType, Identity-H, yes, yes, yes, 9, 0" has 9 parts,
            // and mid(4, 3) gives the three answers.
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7, qPrintable(font));
            QCOMPARE(columns.mid(columns.size() - 5, 3), (QStringList{"yes", "yes", "yes"}));
            // A subset font's name starts with a tag of six capitals and a plus sign, as in
            // ABCDEF+Name.
            QVERIFY2(QRegularExpression("^[A-Z]{6}\\+\\S").match(columns[0]).hasMatch(),
                     qPrintable(font));
        }
        QVERIFY2(r.out.contains("+UMingCN"), qPrintable(r.out));
        // The same drawing gives the same tags.
        QVERIFY(RunTool({"export", "roads.xy", "again.pdf"}, dir.path()).exitCode == 0);
        // r must still hold the table of roads.pdf here, so nothing may be assigned to it between
        // that run and this line. The whole table is compared, object ids included.
        QCOMPARE(RunProgram(pdffonts, {"again.pdf"}, dir.path()).out, r.out);
        // The objects moved by the tags are still where the table says.
        if (const QString qpdf = SystemProgram("qpdf"); !qpdf.isEmpty()) {
            // qpdf is an extra: without it this step is left out and the test still passes, unlike
            // the four programs above.
            r = RunProgram(qpdf, {"--check", "roads.pdf"}, dir.path());
            QVERIFY2(r.exitCode == 0 && !r.out.contains("WARNING") && r.err.isEmpty(),
                     qPrintable(r.out + r.err));
        }
    }
};

// No GUI application is started; QImage can read the PNG files without one. The .moc include has
// to follow because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExchangeTool)
#include "test_exchange_tool.moc"
