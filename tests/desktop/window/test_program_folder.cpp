/*
 * Runs ResolveProgramFolder on real temporary folders, one playing the program's folder and one
 * the user's. A writable program folder must come back as it is; a read-only one must give way to
 * the user folder, which gets copies of the templates on the first call and keeps its contents on
 * the second.
 */
#include "support/TestMount.h"
#include "window/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure here is recorded but returns from this helper only; the calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing it with non-empty bytes fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void writableFolderIsUsedAsIs()
    {
        QTemporaryDir exe, user;
        writeFile(exe.filePath(QStringLiteral("blank.xym")), "*range\r\n0,0,10,10\r\n");
        const QString userFolder = user.filePath(QStringLiteral("data"));
        QCOMPARE(ResolveProgramFolder(exe.path(), userFolder), exe.path());
        QVERIFY(!QFileInfo::exists(userFolder));
        // The probe name starts with a dot, so without QDir::Hidden a leftover would go unseen.
        QVERIFY(QDir(exe.path())
                    .entryList({QStringLiteral(".vectrana-probe*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    }

    void readOnlyFolderFallsBackToUserFolderSeededOnce()
    {
        QTemporaryDir exe, user;
        writeFile(exe.filePath(QStringLiteral("blank.xym")), "*range\r\n0,0,10,10\r\n");
        writeFile(exe.filePath(QStringLiteral("large.xym")), "*range\r\n0,0,99,99\r\n");
        QVERIFY(QDir(exe.path()).mkdir(QStringLiteral("examples")));
        writeFile(exe.filePath(QStringLiteral("examples/net.xy")), "*range\r\n1,1,2,2\r\n");
        // The templates must be written before this mount, which refuses later writes.
        TestMount readOnly = TestMount::ReadOnly(exe.path());
        VECTRANA_MOUNT_OR_SKIP(readOnly, "a read-only program folder");
        QVERIFY(!IsFolderWritable(exe.path()));

        const QString userFolder = user.filePath(QStringLiteral("Vectrana"));
        QCOMPARE(ResolveProgramFolder(exe.path(), userFolder), userFolder);
        QCOMPARE(readFile(userFolder + QStringLiteral("/blank.xym")),
                 QByteArray("*range\r\n0,0,10,10\r\n"));
        QCOMPARE(readFile(userFolder + QStringLiteral("/examples/net.xy")),
                 QByteArray("*range\r\n1,1,2,2\r\n"));

        // The user's own changes survive the next start, and a template the user deleted stays
        // gone.
        writeFile(userFolder + QStringLiteral("/blank.xym"), "mine");
        // Copying whichever templates are absent would keep the edited blank.xym but bring this
        // one back.
        QVERIFY(QFile::remove(userFolder + QStringLiteral("/large.xym")));
        QCOMPARE(ResolveProgramFolder(exe.path(), userFolder), userFolder);
        QCOMPARE(readFile(userFolder + QStringLiteral("/blank.xym")), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(userFolder + QStringLiteral("/large.xym")));
    }

    void missingFolderIsNotWritable()
    {
        QTemporaryDir dir;
        QVERIFY(IsFolderWritable(dir.path()));
        // filePath only joins the names, so "absent" does not exist.
        QVERIFY(!IsFolderWritable(dir.filePath(QStringLiteral("absent"))));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "test_program_folder.moc"
