// Outputs that never replace inputs, pairs of files replaced together, and a save that lost to
// another writer saying so.

#include "model/AtomicSave.h"
#include "model/SameFile.h"
#include "support/TestMount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns nothing because the check macros leave the function with a plain return. A failed check
// therefore ends only this helper, and the calling test goes on. The file is closed on return, so
// its bytes are in place for the next step.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The marker for a file that cannot be opened keeps it apart from an empty file in a comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Hidden and system entries are listed too, so a temporary file left behind or a dangling link
// shows up. The default sorting by name lets a test compare the list as a whole.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

} // namespace

// Each test function makes its own temporary folder, so every row starts from fresh files and the
// order of the tests does not matter.
class TestOutputFiles : public QObject
{
    Q_OBJECT

private slots:
    void namesOneFile_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("one name") << "a.xy"
                                  << "a.xy" << true;
        QTest::newRow("dot slash") << "a.xy"
                                   << "./a.xy" << true;
        QTest::newRow("through a folder and back") << "a.xy"
                                                   << "sub/../a.xy" << true;
        // The folder is made anew for each row, so its path is unknown here; the test puts it in
        // place of the marker.
        QTest::newRow("absolute") << "a.xy"
                                  << "<dir>/a.xy" << true;
        QTest::newRow("hard link") << "a.xy"
                                   << "hard.xy" << true;
        QTest::newRow("symbolic link") << "soft.xy"
                                       << "a.xy" << true;
        QTest::newRow("links on both sides") << "soft.xy"
                                             << "hard.xy" << true;
        QTest::newRow("linked folder") << "a.xy"
                                       << "linked/a.xy" << true;
        // Both files hold the same bytes, so this row fails if sameness is judged by contents.
        QTest::newRow("a copy") << "a.xy"
                                << "copy.xy" << false;
        QTest::newRow("two new names") << "n1.csv"
                                       << "n2.csv" << false;
        // Neither spelling leads to an existing file, so there is no inode to compare and the
        // answer must come from the path itself.
        QTest::newRow("one new name, spelt twice") << "n1.csv"
                                                   << "sub/../n1.csv" << true;
        QTest::newRow("dangling link to a new name") << "dangling.csv"
                                                     << "n1.csv" << true;
        // Equal strings are not enough: an empty name stands for no file, so two of them do not
        // name the same one.
        QTest::newRow("an empty name") << ""
                                       << "" << false;
    }
    void namesOneFile()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QString base = dir.path() + QLatin1Char('/');
        putFile(base + "a.xy", "drawing");
        putFile(base + "copy.xy", "drawing");
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QCOMPARE(::link(qPrintable(base + "a.xy"), qPrintable(base + "hard.xy")), 0);
        // The targets of these links are relative, and the system resolves them from the folder
        // that holds the link, not from the working folder of the test.
        QVERIFY(QFile::link("a.xy", base + "soft.xy"));
        // This link leads to the temporary folder itself, so linked/a.xy reaches a.xy.
        QVERIFY(QFile::link(".", base + "linked"));
        // The file n1.csv is never created, which keeps this link dangling.
        QVERIFY(QFile::link("n1.csv", base + "dangling.csv"));
        // Takes the name by value because it edits it. The base already ends in a slash, so the
        // marker is replaced together with its own slash; an empty name stays empty and does not
        // turn into the folder.
        const auto full = [&](QString name) {
            name.replace("<dir>/", base);
            return name.isEmpty() || name.startsWith('/') ? name : base + name;
        };
        QCOMPARE(NamesOneFile(full(a), full(b)), same);
        // Asked the other way round as well, since the answer must not depend on which name comes
        // first.
        QCOMPARE(NamesOneFile(full(b), full(a)), same);
    }

    void outputsApart()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath("net.xy");
        putFile(in, "drawing");
        QVERIFY(QFile::link("net.xy", dir.filePath("out.svg")));
        // The output is a link to the input, so writing through it would destroy the drawing. The
        // message must give the two names as they were passed, not the file they lead to.
        Result r = CheckOutputsApart({in}, {dir.filePath("out.svg")});
        QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": it is the same file as the input "
                                           "\"%2\"; nothing was written.")
                                .arg(dir.filePath("out.svg"), in));
        // The two tables of a pair: a new one and a link to it that does not lead anywhere yet.
        QVERIFY(QFile::link("p.nodes.csv", dir.filePath("p.lines.csv")));
        r = CheckOutputsApart({in}, {dir.filePath("p.nodes.csv"), dir.filePath("p.lines.csv")});
        QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": it is the same file as the other "
                                           "output \"%2\"; nothing was written.")
                                .arg(dir.filePath("p.lines.csv"), dir.filePath("p.nodes.csv")));
        // An input that does not exist is no clash by itself; with all names leading to different
        // places the check passes.
        QVERIFY(CheckOutputsApart({in, dir.filePath("missing.xy")},
                                  {dir.filePath("q.nodes.csv"), dir.filePath("q.lines.csv")}));
        // Inputs meant to be two files.
        putFile(dir.filePath("p.nodes.csv"), "num,x,y\r\n");
        // The link p.lines.csv made earlier now leads to an existing file, so the two names are
        // one file that is really there, unlike in the output check above.
        r = CheckInputsApart(dir.filePath("p.nodes.csv"), dir.filePath("p.lines.csv"),
                             QStringLiteral("Cannot import"));
        QCOMPARE(r.message, QStringLiteral("Cannot import \"%1\": it is the same file as \"%2\", "
                                           "and the two tables of a pair must be two files.")
                                .arg(dir.filePath("p.lines.csv"), dir.filePath("p.nodes.csv")));
    }

    // A failure while the second file is written or flushed leaves both old files as they were,
    // and no new file behind. Needs the right to mount a small file system.
    void pairFailsAsOne_data()
    {
        // The first column is the size of the second file in bytes; the other is the file that the
        // error message must name. The sizes only work with the room on the small disk, so they
        // must change together with it.
        QTest::addColumn<qsizetype>("secondSize");
        QTest::addColumn<QString>("failing");
        QTest::newRow("the second fails in a write") << qsizetype(200 * 1024) << "p.lines.csv";
        // The second takes the last of the room; the first's buffered bytes find none.
        QTest::newRow("the first fails in its flush, both written")
            << qsizetype(54 * 1024) << "p.nodes.csv";
    }
    void pairFailsAsOne()
    {
        QFETCH(qsizetype, secondSize);
        QFETCH(QString, failing);
        QTemporaryDir dir;
        // Mounted before the old files are written, so that they and the new ones share the
        // limited room. It is declared after the folder and so destroyed before it.
        TestMount disk = TestMount::Tmpfs(dir.path());
        VECTRANA_MOUNT_OR_SKIP(disk, "a full disk");
        const QString nodes = dir.filePath("p.nodes.csv"), lines = dir.filePath("p.lines.csv");
        putFile(nodes, "old nodes");
        putFile(lines, "old lines");
        const QByteArray newNodes(1000, 'n'), newLines(secondSize, 'l');
        const Result r = AtomicSave::WriteWholeTogether({{nodes, newNodes}, {lines, newLines}},
                                                        QStringLiteral("Cannot write"));
        QVERIFY(!r);
        QCOMPARE(r.message, QStringLiteral("Cannot write \"%1\": No space left on device. No file "
                                           "on disk was changed.")
                                .arg(dir.filePath(failing)));
        // The old contents must survive in both files, including the one whose own new bytes were
        // written without trouble.
        QCOMPARE(readAll(nodes), QByteArray("old nodes"));
        QCOMPARE(readAll(lines), QByteArray("old lines"));
        // Exactly two names: a temporary file left from the failed save would appear here as a
        // third.
        QCOMPARE(entries(dir.path()), (QStringList{"p.lines.csv", "p.nodes.csv"}));

        // With room, both are replaced.
        QVERIFY(AtomicSave::WriteWholeTogether({{nodes, newNodes}, {lines, "new lines"}},
                                               QStringLiteral("Cannot write")));
        QCOMPARE(readAll(nodes), newNodes);
        QCOMPARE(readAll(lines), QByteArray("new lines"));
        QCOMPARE(entries(dir.path()), (QStringList{"p.lines.csv", "p.nodes.csv"}));
    }

    // What a save finds in place after its rename, when another program wrote the same name.
    void anotherWriterWon_data()
    {
        QTest::addColumn<QString>("race");
        QTest::addColumn<QString>("reason");
        // An empty reason means that the file in place is still the one that was written.
        QTest::newRow("ours") << "none" << QString();
        QTest::newRow("replaced by a whole file of its own")
            << "replace"
            << "the new file was put in place, but another program has put a file of its own "
               "there since";
        QTest::newRow("removed") << "remove"
                                 << "the new file was put in place, but another program has "
                                    "removed or renamed it since";
        // The 8 bytes are the 5 of "ours\n" and the 3 of "abc" added to them.
        QTest::newRow("appended to")
            << "append"
            << "the new file was put in place, but another program has "
               "changed it since: it holds 8 bytes, not the 5 bytes written";
    }
    void anotherWriterWon()
    {
        QFETCH(QString, race);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("d.mat");
        putFile(path, "ours\n");
        // Device and inode are taken before the other writer acts, as they identify the file the
        // save left in place.
        struct stat ours {
        };
        QCOMPARE(::stat(qPrintable(path), &ours), 0);
        if (race == "replace") {
            // The other file is created under its own name while ours still exists, so the two
            // cannot share an inode number. Writing straight to the path would have kept our inode
            // and tested a different case.
            putFile(dir.filePath("theirs"), "theirs\n");
            QVERIFY(::rename(qPrintable(dir.filePath("theirs")), qPrintable(path)) == 0);
        } else if (race == "remove") {
            QVERIFY(QFile::remove(path));
        } else if (race == "append") {
            // Appending keeps device and inode, so only the size gives this change away. The file
            // closes at the end of the block, which puts the bytes in place before the check.
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("abc");
        }
        // The last argument is the length of "ours\n", the size the save believes it wrote.
        QCOMPARE(ReplacedFileReason(path, ours.st_dev, ours.st_ino, 5), reason);
    }
};

QTEST_GUILESS_MAIN(TestOutputFiles)
#include "test_output_files.moc"
