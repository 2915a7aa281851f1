// The format's limits: a drawing of 32767 nodes and 32767 lines opens, draws, passes the check,
// finds a route and saves byte for byte; one record more of either kind is refused with the
// reader's message and the drawing in memory stays as it was; the editing tools refuse to grow
// a full table. Times and peak memory are printed, not asserted.

#include "LargeDrawing.h"
#include "ReliabilityFixture.h"
#include "analysis/GraphCheck.h"
#include "commands/DocumentCommands.h"
#include "render/QImageCanvas.h"
#include "tools/ToolCommands.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The peak resident memory of this process so far, in kB.
qint64 PeakMemoryKb()
{
    // This is the Linux proc file system. Where it is absent, open fails and the function returns
    // -1, which callers print as it stands.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("VmHWM:\\s*(\\d+) kB"));
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Counts a pixel unless it is opaque white, so a differing alpha counts too. The total comes back
// as text for the log, and the test that needs a number converts it back.
QString NonWhitePixels(const QImage& image)
{
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != 0xFFFFFFFF;
    return QString::number(n);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and these depend on it: the first
// one opens the full drawing into ws_, and the later functions work on that loaded model. Run
// alone, oneRecordMoreIsRefused stops at its first count check.
class TestLimits : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString path_;
    // The file as read back from disk after generation. It is both the yardstick for Save and the
    // base to which one surplus record is appended.
    QByteArray bytes_;
    GraphModel generated_;
    QImageCanvas canvas_{1024, 768};
    FakePrompts prompts_;
    FakeShell shell_;
    // Declared after the canvas, prompts and shell it is built with. Members are destroyed in
    // reverse order, so the workspace goes first.
    std::unique_ptr<Workspace> ws_;
    QElapsedTimer total_;

    // Prints and restarts the phase timer.
    void phase(QElapsedTimer& timer, const char* what)
    {
        // restart() returns the time since the last start and begins again from zero, so
        // successive calls time successive phases.
        qInfo().noquote()
            << QStringLiteral("%1: %2 ms").arg(QLatin1String(what)).arg(timer.restart());
    }

    void expectOnlyMessage(const QString& fragment, MessageIcon icon)
    {
        // A failed check in a helper returns from the helper only. The calling test function runs
        // on, though the test is already marked as failed.
        QCOMPARE(prompts_.messages.size(), 1);
        qInfo().noquote() << "reported:" << prompts_.messages[0].text;
        QCOMPARE(prompts_.messages[0].icon, icon);
        QVERIFY2(prompts_.messages[0].text.contains(fragment),
                 qPrintable(prompts_.messages[0].text));
        // Cleared so that the next expectation of exactly one message starts from none.
        prompts_.messages.clear();
    }

    void expectModelUnchanged(const GraphModel& before)
    {
        const QString difference = ModelDifference(before, ws_->model);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    QPointF pixelOfNode(int n) const
    {
        // Uses the view as it is now, so call this after SetMap. The added 0.5 aims at the middle
        // of the pixel instead of its corner.
        int64_t x, y;
        const NodeRecord& node = ws_->model.gNArray[size_t(n)];
        xyW2S(ws_->view, node.X, node.Y, x, y);
        return QPointF(double(x) + 0.5, double(y) + 0.5);
    }
    void click(QPointF p)
    {
        // The pointer arrives with no button held before the press, as a real mouse would.
        CanvasMouseMove(*ws_, 0, float(p.x()), float(p.y()));
        CanvasMouseDown(*ws_, kMouseLeft, float(p.x()), float(p.y()));
        CanvasMouseUp(*ws_, kMouseLeft, float(p.x()), float(p.y()));
    }

private slots:
    void initTestCase()
    {
        total_.start();
        QVERIFY(dir_.isValid());
        QElapsedTimer timer;
        timer.start();
        generated_ = MakeLargeDrawing();
        // Both tables must be exactly full. With one entry fewer, the refusal tests below would
        // have nothing to refuse.
        QCOMPARE(int(generated_.gNCount), kMaxEntries);
        QCOMPARE(int(generated_.gLCount), kMaxEntries);
        path_ = dir_.filePath(QStringLiteral("limits.xy"));
        DrawingRange range;
        QVERIFY(WriteDrawingFile(path_, generated_, range));
        bytes_ = FileBytes(path_);
        phase(timer, "generate and write 32767 nodes and lines");
        qInfo().noquote() << QStringLiteral("file: %1 bytes").arg(bytes_.size());
        ws_ = std::make_unique<Workspace>(canvas_, prompts_, shell_, dir_.path());
    }

    // The prompts fake outlives every test function: check it after each.
    void cleanup() { prompts_.checkScripted(); }

    void largestDrawingOpensDrawsChecksAndSaves()
    {
        QElapsedTimer timer;
        timer.start();
        prompts_.openFiles = {path_};
        mnuOpen(*ws_);
        phase(timer, "Open (read and first full redraw)");
        // value(0) yields a default message when the list is empty. Indexing with [0] would be out
        // of range there, as the macro may evaluate its description even when the check passes.
        QVERIFY2(prompts_.messages.isEmpty(), qPrintable(prompts_.messages.value(0).text));
        const QString difference = ModelDifference(AfterReload(generated_), ws_->model);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(CheckModelInvariants(ws_->model).isEmpty());
        // The first redraw after Open has to have the whole drawing in view, with no entry left
        // out.
        QCOMPARE(int(ws_->scene.gNViewCount), kMaxEntries);
        QCOMPARE(int(ws_->scene.gLViewCount), kMaxEntries);
        qInfo().noquote() << "pixels drawn:" << NonWhitePixels(canvas_.image());
        // The canvas has 1024 x 768 = 786432 pixels, so this floor is a little over one percent.
        // It catches a blank picture without pinning the exact rendering.
        QVERIFY(NonWhitePixels(canvas_.image()).toLongLong() > 10000);

        Scene scene = ws_->sceneRefs();
        RedrawView(scene);
        phase(timer, "full redraw of the whole drawing");

        // The check in memory: the matrix would be 7.5 GB on disk, so mnuCal is not run here.
        QCOMPARE(RunGraphCheck(ws_->model, ws_->analysis), CheckFinding::None);
        QCOMPARE(int(ws_->analysis.gNLiveCount), kMaxEntries);
        QCOMPARE(int(ws_->analysis.gLLiveCount), kMaxEntries);
        QCOMPARE(CheckStatusText(ws_->analysis), QStringLiteral("Lines:32767 Nodes: 32767"));
        phase(timer, "graph check in memory");

        mnuSave(*ws_);
        phase(timer, "Save");
        QVERIFY2(prompts_.messages.isEmpty(), qPrintable(prompts_.messages.value(0).text));
        // The yardstick was read before Open, so reading and writing together must neither lose,
        // reorder nor reformat anything.
        QVERIFY(FileBytes(path_) == bytes_);
        qInfo().noquote()
            << QStringLiteral("peak memory of the test so far: %1 kB").arg(PeakMemoryKb());
    }

    // The check and the search of the command-line tool, which writes no matrix.
    void toolFindsARouteAcrossTheLargestDrawing()
    {
        const QString tool =
            QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool");
        QVERIFY(QFileInfo(tool).isExecutable());
        const QStringList arguments = {QStringLiteral("path"), path_, QStringLiteral("N1"),
                                       QStringLiteral("N32767")};
        // GNU time is optional. Without it the route is still checked and only the memory figure
        // is missing.
        const bool measured = QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
        QProcess run;
        QElapsedTimer timer;
        timer.start();
        // With -v, time appends its report to standard error and passes on the exit code of the
        // command. The checks of exit code and standard output therefore hold for both ways of
        // starting.
        if (measured)
            run.start(QStringLiteral("/usr/bin/time"),
                      QStringList{QStringLiteral("-v"), tool} + arguments);
        else
            run.start(tool, arguments);
        // Five minutes, given explicitly because the default wait is 30 seconds. A tool that fails
        // to start also ends up here as false.
        QVERIFY(run.waitForFinished(300000));
        phase(timer, "vectrana-tool path N1 N32767");
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString err = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(run.exitCode() == 0, qPrintable(err));
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Short Path:")), qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith(QStringLiteral("N1 -> ")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" -> N32767")));
        // A route has one node more than it has arrows: "N1 -> N5 -> N9" has two arrows and three
        // nodes.
        qInfo().noquote()
            << lines[0]
            << QStringLiteral("over %1 nodes").arg(lines[1].count(QStringLiteral("->")) + 1);
        const auto peak =
            QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"))
                .match(err);
        if (peak.hasMatch())
            qInfo().noquote()
                << QStringLiteral("peak memory of the tool: %1 kB").arg(peak.captured(1));
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("limits.mat"))));
    }

    // One node record or one line record beyond the limit: the reader refuses the file.
    void oneRecordMoreIsRefused_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("message");
        QTest::newRow("node 32768")
            << QByteArray("*node\r\n 32767 \r\n 0 \r\n 0 \r\n 5 \r\n 0 \r\n 0 \r\n 0 \r\n 1 "
                          "\r\nN\r\n\r\n\r\n\r\n\r\n")
            << QStringLiteral("the drawing holds more than 32767 node records");
        QTest::newRow("line 32768")
            << QByteArray("*line\r\n 32767 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 5 \r\n 1 \r\n7\r\n")
            << QStringLiteral("the drawing holds more than 32767 line records");
    }
    void oneRecordMoreIsRefused()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, message);
        QCOMPARE(int(ws_->model.gNCount), kMaxEntries);
        const QString over = dir_.filePath(QStringLiteral("over.xy"));
        // The surplus record follows 32767 valid ones, so the reader meets the excess only at the
        // very end, after going through a complete drawing.
        QVERIFY(PutFile(over, bytes_ + record));
        // Copies, taken before Open. Comparing them afterwards shows that a refusal this late
        // leaves model, range and current file name untouched.
        const GraphModel before = ws_->model;
        const DrawingRange range = ws_->range;
        const QString curFile = ws_->document.gCurFile;

        QElapsedTimer timer;
        timer.start();
        prompts_.openFiles = {over};
        mnuOpen(*ws_);
        phase(timer, "refused Open");
        expectOnlyMessage(message, MessageIcon::Critical);
        // The helper clears the list when it succeeds, so a message still present means that it
        // gave up early. This check then ends the test function as well.
        QVERIFY(prompts_.messages.isEmpty());
        expectModelUnchanged(before);
        QCOMPARE(ws_->range, range);
        QCOMPARE(ws_->document.gCurFile, curFile);
    }

    // A file larger than any drawing can be is refused before a byte of it is read. The file
    // is sparse, so it costs no disk.
    void fileTooLargeIsRefusedUnread()
    {
        const QString huge = dir_.filePath(QStringLiteral("huge.xy"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The cast comes first so that the sum is made in 64 bits: 4294967295 + 16 =
            // 4294967311. In 32 bits it would wrap to 15. A file system that cannot do this skips
            // the test instead of failing it.
            if (!file.resize(qint64(UINT32_MAX) + 16))
                QSKIP("the temporary folder's file system cannot hold a sparse file of 4 GB");
        }
        const GraphModel before = ws_->model;
        QElapsedTimer timer;
        timer.start();
        prompts_.openFiles = {huge};
        mnuOpen(*ws_);
        phase(timer, "refused Open of a 4 GB file");
        expectOnlyMessage(QStringLiteral("too large"), MessageIcon::Critical);
        expectModelUnchanged(before);
        // The limit is 1 GiB. The mark covers the process since its start, so it includes the
        // earlier functions, and loading the 4 GB file would exceed it. An unknown figure of -1
        // passes.
        QVERIFY(PeakMemoryKb() < 1024 * 1024);
        QFile::remove(huge);
    }

    // The tools cannot grow a full table: a node on free ground and a line between two nodes
    // that no line joins yet are both refused and nothing changes.
    void fullTablesRefuseNewEntries()
    {
        const GraphModel before = ws_->model;
        Scene scene = ws_->sceneRefs();
        SetMap(scene, -100, -100, 100, 100); // free ground: the grid lies far below and left
        ChooseTool(*ws_, kToolNode);
        click(QPointF(512, 300));
        // Only the number of messages is checked. The wording is printed for the reader of the
        // log.
        QCOMPARE(prompts_.messages.size(), 1);
        qInfo().noquote() << "reported:" << prompts_.messages[0].text;
        prompts_.messages.clear();
        expectModelUnchanged(before);

        // These refer to the copy, so they stay valid whatever the tools do to the live model.
        const NodeRecord &a = before.gNArray[1], &b = before.gNArray[4];
        // If a line already joined the two nodes, the refusal could be for the repeated line
        // instead of the full table.
        QVERIFY(!IsLineRepeated(before, 1, 4));
        // Leaves a margin of 50 units around both nodes. Node 1 is taken to lie left of node 4,
        // while their heights may come in either order.
        SetMap(scene, float(a.X - 50), float(std::min(a.Y, b.Y) - 50), float(b.X + 50),
               float(std::max(a.Y, b.Y) + 50));
        ChooseTool(*ws_, kToolLine);
        // The two clicks name the ends of the line. Their pixels are computed after SetMap has
        // changed the view.
        click(pixelOfNode(1));
        click(pixelOfNode(4));
        QCOMPARE(prompts_.messages.size(), 1);
        qInfo().noquote() << "reported:" << prompts_.messages[0].text;
        prompts_.messages.clear();
        expectModelUnchanged(before);
        QVERIFY(CheckModelInvariants(ws_->model).isEmpty());
    }

    void cleanupTestCase()
    {
        qInfo().noquote() << QStringLiteral("limits test: %1 ms in all, peak memory %2 kB")
                                 .arg(total_.elapsed())
                                 .arg(PeakMemoryKb());
    }
};

// Also creates the application object, which applicationDirPath needs to find the tool's folder.
QTEST_MAIN(TestLimits)
#include "test_limits.moc"
