/*
 * Runs one row per .xy file in the examples folder, in three stages: raw bytes, loaded model, then
 * the 800 x 600 picture. A failed check returns from the row at once, so later stages rely on the
 * earlier ones.
 */
#include "analysis/GraphCheck.h"
#include "model/DrawingFile.h"
#include "render/Fonts.h"
#include "render/QImageCanvas.h"
#include "render/RenderImage.h"

#include <QDir>
#include <QStringDecoder>
#include <QtTest>

// The drawings shipped for new users open, pass the graph check and draw.
class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first row, so the substitutions are in place when labels
    // are drawn.
    void initTestCase() { InstallFontSubstitutions(); }

    void examples_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(VECTRANA_SOURCE_DIR "/examples"));
        const QStringList files = dir.entryList({QStringLiteral("*.xy")}, QDir::Files);
        // Without this floor, a wrong folder would list nothing and no drawing would be checked.
        QVERIFY(files.size() >= 3);
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void examples()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        // A bare LF raises only the first count, say 5 against 4.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QStringDecoder gb18030("GB18030");
        // Converting to QString is what runs the decoder; an auto variable would hold an undecoded
        // proxy, and hasError() would have nothing to report.
        const QString text = gb18030.decode(bytes);
        QVERIFY(!gb18030.hasError());

        GraphModel model;
        DrawingRange range;
        const Result read = OpenDrawing(path, model, range);
        QVERIFY2(read.ok(), qPrintable(read.message));
        QVERIFY(model.gNCount >= 3 && model.gLCount >= 3);
        QCOMPARE(CheckModelInvariants(model), QString());
        AnalysisState analysis;
        QCOMPARE(int(RunGraphCheck(model, analysis)), int(CheckFinding::None));

        SceneState state;
        ViewState view;
        const QImage picture = RenderDrawing(model, range, QSize(800, 600), {}, &state, &view);
        QCOMPARE(picture.size(), QSize(800, 600));
        QCOMPARE(state.gNViewCount, model.gNCount); // the range shows the whole drawing
        QCOMPARE(state.gLViewCount, model.gLCount);
        QVERIFY(view.mScale > 1);
        int red = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                red += FromQColor(picture.pixelColor(x, y)) == kRed;
        // A full dot is 4 x 4, or 16 pixels, so 10 leaves room for overlaps; three lines need 30.
        QVERIFY(red >= 10 * model.gLCount); // one end dot per line
    }
};

QTEST_MAIN(TestExamples)
#include "test_examples.moc"
