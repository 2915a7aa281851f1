// Every write and read of the program made to fail through the real commands and main window:
// a read-only folder, a full disk, a folder where a file should be, files that vanish. Each
// failure must be reported naming the file, leave the old file byte for byte, and leave the
// drawing in memory, its path, title and menus exactly as they were.

#include "ReliabilityFixture.h"
#include "analysis/GraphCheck.h"
#include "analysis/MatrixFile.h"
#include "commands/AnalysisCommands.h"
#include "commands/DocumentCommands.h"
#include "model/FileMessages.h"
#include "support/WindowFixture.h"
#include "window/Frmpic.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace
{

const QByteArray kTemplate = "*range\r\n0,0,1000,700\r\n";
// How a refusal of a read-only folder reads: a new file cannot be created, an old one replaced.
const QString kReadOnly = QStringLiteral("Read-only file system|Permission denied");

// Three nodes in a chain with labels that exercise the codec; passes the graph check.
GraphModel SampleDrawing()
{
    GraphModel m;
    const CanvasAttributes pen{255, 0, 0xFFFFFF, 1};
    AddNodeIntoArrayOfModel(m, 0, 0, pen);
    AddNodeIntoArrayOfModel(m, 100, 50, pen);
    AddNodeIntoArrayOfModel(m, 300, 200, pen);
    m.gNArray[1].Label = QStringLiteral("甲");
    m.gNArray[2].Label = QStringLiteral("B");
    m.gNArray[3].Label = QStringLiteral(" c ");
    AddLineIntogLArrayInModel(m, 1, 2, pen);
    AddLineIntogLArrayInModel(m, 2, 3, pen);
    m.gLArray[1].Label = QStringLiteral("5");
    m.gLArray[2].Label = QStringLiteral("7.5");
    return m;
}

// Everything of the main window that a failed command must leave alone.
struct WindowState {
    GraphModel model;
    DrawingRange range;
    QString curFile, templateFile, caption;
    ViewState view;
    bool menus[4];
};

QString Difference(const WindowState& a, const WindowState& b)
{
    if (QString d = ModelDifference(a.model, b.model); !d.isEmpty())
        return d;
    if (!(a.range == b.range))
        return QStringLiteral("drawing range");
    if (a.curFile != b.curFile)
        return QStringLiteral("gCurFile: %1 != %2").arg(a.curFile, b.curFile);
    if (a.templateFile != b.templateFile)
        return QStringLiteral("gTemplateFile");
    if (a.caption != b.caption)
        return QStringLiteral("caption: %1 != %2").arg(a.caption, b.caption);
    if (a.view.mViewXmin != b.view.mViewXmin || a.view.mViewXmax != b.view.mViewXmax ||
        a.view.mViewYmin != b.view.mViewYmin || a.view.mViewYmax != b.view.mViewYmax ||
        a.view.mScale != b.view.mScale)
        return QStringLiteral("view");
    for (int i = 0; i < 4; ++i)
        if (a.menus[i] != b.menus[i])
            return QStringLiteral("state of menu %1").arg(i);
    return {};
}

} // namespace

class TestFaultInjection : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f_;
    FakePrompts* prompts_ = nullptr;
    QTranslator chinese_;

    QString at(const QString& name) const { return f_->at(name); }
    Workspace& ws() { return f_->ws(); }
    bool menuEnabled(const char* name) const { return f_->enabled(name); }

    WindowState state()
    {
        return {ws().model,
                ws().range,
                ws().document.gCurFile,
                ws().document.gTemplateFile,
                f_->window->windowTitle(),
                ws().view,
                {menuEnabled("mnudraw"), menuEnabled("mnuZoom"), menuEnabled("mnuOperation"),
                 menuEnabled("mnuCalDis")}};
    }

    // Writes the sample to path, opens it and edits it in memory, so that memory and disk
    // differ: a node and a line added, a line deleted, a label changed.
    void openEdited(const QString& path)
    {
        GraphModel sample = SampleDrawing();
        DrawingRange range;
        QVERIFY(WriteDrawingFile(path, sample, range));
        prompts_->openFiles = {path};
        mnuOpen(ws());
        QCOMPARE(ws().document.gCurFile, path);
        GraphModel& m = ws().model;
        QVERIFY(AddNodeIntoArrayOfModel(m, 400, 300, {}));
        m.gNArray[4].Label = QStringLiteral("新 node");
        QVERIFY(AddLineIntogLArrayInModel(m, 3, 4, {}));
        m.gLArray[3].Label = QStringLiteral("2");
        mDelLinegFromgLArrayInModel(m, 1);
        AddLineIntogLArrayInModel(m, 2, 1, {});
        m.gLArray[4].Label = QStringLiteral("4");
        QVERIFY(prompts_->messages.isEmpty());
    }

    // The one message of a refused command: critical, naming the file (and the reason, a
    // pattern).
    void expectReport(const QString& file, const QString& reason = {})
    {
        QCOMPARE(prompts_->messages.size(), 1);
        const ShownMessage& shown = prompts_->messages[0];
        qInfo().noquote() << "reported:" << shown.text;
        QCOMPARE(shown.icon, MessageIcon::Critical);
        QVERIFY2(shown.text.contains(QDir::toNativeSeparators(file)), qPrintable(shown.text));
        // Qt speaks Chinese here, as in the program; the message stays one English sentence.
        QVERIFY2(std::all_of(shown.text.begin(), shown.text.end(),
                             [](QChar c) { return c.unicode() < 0x80; }),
                 qPrintable(shown.text));
        if (!reason.isEmpty())
            QVERIFY2(shown.text.contains(QRegularExpression(reason)), qPrintable(shown.text));
    }

    void expectUnchanged(const WindowState& before)
    {
        const QString difference = Difference(before, state());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(CheckModelInvariants(ws().model).isEmpty());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(chinese_.load(QStringLiteral("qtbase_zh_CN"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&chinese_);
    }

    void init()
    {
        f_ = std::make_unique<WindowFixture>();
        QVERIFY(f_->dir.isValid());
        prompts_ = &f_->prompts;
        QVERIFY(PutFile(at(QStringLiteral("blank.xym")), kTemplate));
    }
    void cleanup()
    {
        prompts_ = nullptr;
        f_.reset();
    }

    // Save and Save As into a folder that refuses writes, or onto a disk with no room left.
    void saveRefused_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<int>("extraNodes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder, Save") << true << false << 0 << kReadOnly;
        QTest::newRow("read-only folder, Save As") << true << true << 0 << kReadOnly;
        // A small save fails only in the last flush, a large one while it writes.
        QTest::newRow("full disk, Save, small") << false << false << 0 << "No space left";
        QTest::newRow("full disk, Save, large") << false << false << 2000 << "No space left";
        QTest::newRow("full disk, Save As") << false << true << 0 << "No space left";
    }
    void saveRefused()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, saveAs);
        QFETCH(int, extraNodes);
        QFETCH(QString, reason);
        const QString folder = at(QStringLiteral("vol"));
        QVERIFY(QDir().mkdir(folder));
        std::optional<TestMount> disk;
        if (!readOnly) {
            disk.emplace(TestMount::Tmpfs(folder));
            VECTRANA_MOUNT_OR_SKIP(*disk, "a full disk needs a small tmpfs");
        }
        const QString drawing = folder + QStringLiteral("/d.xy");
        openEdited(drawing);
        for (int i = 0; i < extraNodes; ++i)
            AddNodeIntoArrayOfModel(ws().model, int16_t(1000 + i % 50 * 20), int16_t(i / 50 * 20),
                                    {});
        const QByteArray old = FileBytes(drawing);

        std::optional<TestMount> readOnlyMount;
        if (readOnly) {
            readOnlyMount.emplace(TestMount::ReadOnly(folder));
            VECTRANA_MOUNT_OR_SKIP(*readOnlyMount, "a read-only folder needs a bind mount");
        } else {
            FillFileSystem(folder);
        }
        const QStringList entries = FolderEntries(folder);
        const WindowState before = state();

        const QString target = saveAs ? folder + QStringLiteral("/other.xy") : drawing;
        if (saveAs) {
            prompts_->saveFiles = {target};
            mnuSaveAs(ws());
        } else {
            mnuSave(ws());
        }
        expectReport(target, reason);
        QCOMPARE(FileBytes(drawing), old);
        QCOMPARE(FolderEntries(folder), entries);
        expectUnchanged(before);
    }

    // A folder stands where the command would read or write a file.
    void folderInsteadOfFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save As onto a folder") << "saveAs";
        QTest::newRow("Save where the drawing was replaced by a folder") << "save";
        QTest::newRow("Open a folder") << "open";
        QTest::newRow("New onto a folder") << "new";
        QTest::newRow("graph check with a folder for the matrix file") << "check";
    }
    void folderInsteadOfFile()
    {
        QFETCH(QString, command);
        const QString drawing = at(QStringLiteral("d.xy"));
        openEdited(drawing);
        QVERIFY(QDir().mkdir(at(QStringLiteral("sub.xy"))));
        QString folder = at(QStringLiteral("sub.xy"));
        if (command == QLatin1String("save")) {
            QVERIFY(QFile::remove(drawing) && QDir().mkdir(drawing));
            folder = drawing;
        }
        if (command == QLatin1String("check")) {
            // The edited drawing passes, so the check goes on to write its matrix.
            folder = at(QStringLiteral("d.mat"));
            QVERIFY(QDir().mkdir(folder));
        }
        const QByteArray old = FileBytes(drawing);
        const QStringList entries = FolderEntries(f_->folder());
        WindowState before = state();

        if (command == QLatin1String("saveAs")) {
            prompts_->saveFiles = {folder};
            mnuSaveAs(ws());
        } else if (command == QLatin1String("save")) {
            mnuSave(ws());
        } else if (command == QLatin1String("open")) {
            prompts_->openFiles = {folder};
            mnuOpen(ws());
        } else if (command == QLatin1String("new")) {
            prompts_->newDialogs = {{{QStringLiteral("sub"), QStringLiteral("blank.xym")}}};
            prompts_->yesNoAnswers = {true};
            mnuNew(ws());
            // The overwrite question came first; the failure is the message after it.
            QCOMPARE(prompts_->questions,
                     QStringList{QStringLiteral("File: sub.xy is existent,OverWrite?")});
        } else {
            ws().shell.setMenuEnabled(MenuItem::CalDis, true);
            before.menus[3] = false; // a check whose export failed has not passed
            mnuCal(ws());
            QVERIFY(!ws().analysis.snapshotComplete);
        }
        expectReport(folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(FileBytes(drawing), old);
        QCOMPARE(FolderEntries(f_->folder()), entries);
        expectUnchanged(before);
    }

    // The drawing's file is deleted while it is open: Save writes it anew; when its folder went
    // too, Save reports it and creates nothing.
    void drawingRemovedBetweenOpenAndSave_data()
    {
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("file removed") << false;
        QTest::newRow("file and folder removed") << true;
    }
    void drawingRemovedBetweenOpenAndSave()
    {
        QFETCH(bool, folderToo);
        const QString folder = at(QStringLiteral("work"));
        QVERIFY(QDir().mkdir(folder));
        const QString drawing = folder + QStringLiteral("/d.xy");
        openEdited(drawing);
        QVERIFY(folderToo ? QDir(folder).removeRecursively() : QFile::remove(drawing));
        WindowState before = state();

        mnuSave(ws());
        if (folderToo) {
            expectReport(drawing);
            QVERIFY(!QFileInfo::exists(folder));
            expectUnchanged(before);
            return;
        }
        QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.value(0).text));
        // The file holds the drawing in memory; only the range became the node extent.
        GraphModel reread;
        DrawingRange range;
        QVERIFY(OpenDrawing(drawing, reread, range));
        const QString lost = ModelDifference(AfterReload(ws().model), reread);
        QVERIFY2(lost.isEmpty(), qPrintable(lost));
        QCOMPARE(range, (DrawingRange{-10, -10, 410, 310}));
        before.range = range;
        expectUnchanged(before);
    }

    // A drawing opened through a symbolic link: Save replaces the file the link points to and
    // the link stays a link, so the drawing is not silently split into two files.
    void saveThroughSymbolicLink()
    {
        QVERIFY(QDir().mkdir(at(QStringLiteral("real"))));
        const QString target = at(QStringLiteral("real/d.xy"));
        const QString link = at(QStringLiteral("link.xy"));
        GraphModel sample = SampleDrawing();
        DrawingRange range;
        QVERIFY(WriteDrawingFile(target, sample, range));
        QVERIFY(QFile::link(target, link));
        prompts_->openFiles = {link};
        mnuOpen(ws());
        QVERIFY(AddNodeIntoArrayOfModel(ws().model, 500, 500, {}));
        mnuSave(ws());
        QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.value(0).text));
        QVERIFY(QFileInfo(link).isSymLink());
        GraphModel reread;
        QVERIFY(OpenDrawing(target, reread, range));
        QCOMPARE(int(reread.gNCount), 4);
    }

    // New's two file operations refused: its template gone, or its copy not allowed.
    void newRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("template vanished before the copy") << "vanished";
        QTest::newRow("program folder read-only") << "readonly";
        QTest::newRow("program folder full, replacing a drawing") << "full";
    }
    void newRefused()
    {
        QFETCH(QString, fault);
        // The program folder is a folder of its own, so it can be mounted over.
        const QString program = at(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(program));
        std::optional<TestMount> mount;
        if (fault == QLatin1String("full")) {
            mount.emplace(TestMount::Tmpfs(program));
            VECTRANA_MOUNT_OR_SKIP(*mount, "a full disk needs a small tmpfs");
        }
        const QString templatePath = program + QStringLiteral("/blank.xym");
        QVERIFY(PutFile(templatePath, kTemplate));
        const QString target = program + QStringLiteral("/fresh.xy");
        const QByteArray oldTarget = "*range\r\n1,2,3,4\r\n";
        QVERIFY(PutFile(target, oldTarget));
        f_->remake(program);
        openEdited(program + QStringLiteral("/d.xy"));

        if (fault == QLatin1String("vanished")) {
            prompts_->onNewDialog = [templatePath] { QFile::remove(templatePath); };
        } else if (fault == QLatin1String("readonly")) {
            mount.emplace(TestMount::ReadOnly(program));
            VECTRANA_MOUNT_OR_SKIP(*mount, "a read-only folder needs a bind mount");
        } else {
            FillFileSystem(program);
        }
        QStringList entries = FolderEntries(program);
        if (fault == QLatin1String("vanished"))
            entries.removeOne(QStringLiteral("blank.xym"));
        const WindowState before = state();

        prompts_->newDialogs = {{{QStringLiteral("fresh"), QStringLiteral("blank.xym")}}};
        prompts_->yesNoAnswers = {true};
        mnuNew(ws());
        QCOMPARE(prompts_->questions,
                 QStringList{QStringLiteral("File: fresh.xy is existent,OverWrite?")});
        expectReport(fault == QLatin1String("vanished") ? templatePath : target);
        QCOMPARE(FileBytes(target), oldTarget);
        QCOMPARE(FolderEntries(program), entries);
        expectUnchanged(before);
    }

    // A drawing that passes the check, but its matrix file cannot be replaced: the old matrix
    // stays, the check has not passed and the shortest path is off.
    void matrixFileRefused_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("full disk") << false;
    }
    void matrixFileRefused()
    {
        QFETCH(bool, readOnly);
        const QString folder = at(QStringLiteral("vol"));
        QVERIFY(QDir().mkdir(folder));
        std::optional<TestMount> mount;
        if (!readOnly) {
            mount.emplace(TestMount::Tmpfs(folder));
            VECTRANA_MOUNT_OR_SKIP(*mount, "a full disk needs a small tmpfs");
        }
        const QString drawing = folder + QStringLiteral("/d.xy");
        const QString matrix = folder + QStringLiteral("/d.mat");
        openEdited(drawing);
        mnuCal(ws());
        QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.value(0).text));
        QVERIFY(menuEnabled("mnuCalDis"));
        const QByteArray oldMatrix = FileBytes(matrix);
        QVERIFY(oldMatrix.contains("1E+09"));
        // A new weight, so the matrix on disk would change.
        ws().model.gLArray[3].Label = QStringLiteral("9");

        if (readOnly) {
            mount.emplace(TestMount::ReadOnly(folder));
            VECTRANA_MOUNT_OR_SKIP(*mount, "a read-only folder needs a bind mount");
        } else {
            FillFileSystem(folder);
        }
        const QStringList entries = FolderEntries(folder);
        WindowState before = state();
        before.menus[3] = false;

        mnuCal(ws());
        // A full disk is known before a byte is written.
        expectReport(matrix, readOnly
                                 ? kReadOnly
                                 : QStringLiteral("it needs \\d+ bytes, but its file system has "
                                                  "only \\d+ bytes free. Nothing was written."));
        QVERIFY(
            prompts_->messages[0].text.startsWith(QStringLiteral("Cannot write the matrix file")));
        QCOMPARE(FileBytes(matrix), oldMatrix);
        QCOMPARE(FolderEntries(folder), entries);
        expectUnchanged(before);
        QVERIFY(!ws().analysis.snapshotComplete);
        mnuCalDis(ws());
        QCOMPARE(prompts_->shortPathShowings, 0);
    }

    // A matrix file larger than the free space is refused before a byte is written, by the
    // desktop program and by the tool alike; an old matrix file stays as it was.
    void matrixFileTooLarge_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::newRow("graph check") << false;
        QTest::newRow("vectrana-tool check") << true;
    }
    void matrixFileTooLarge()
    {
        QFETCH(bool, tool);
        const QString folder = at(QStringLiteral("vol"));
        QVERIFY(QDir().mkdir(folder));
        TestMount disk = TestMount::Tmpfs(folder);
        if (!disk.ok)
            QSKIP(qPrintable(QStringLiteral("a small file system needs a tmpfs: ") + disk.why));
        // 130 nodes in a chain: a drawing of about 10 kB, a matrix of about 120 kB.
        GraphModel chain;
        for (int i = 0; i < 130; ++i) {
            AddNodeIntoArrayOfModel(chain, int16_t(i % 20 * 20), int16_t(i / 20 * 20), {});
            chain.gNArray[size_t(i) + 1].Label = QString::number(i + 1);
            if (i > 0)
                AddLineIntogLArrayInModel(chain, int16_t(i), int16_t(i + 1), {});
        }
        const QString drawing = folder + QStringLiteral("/d.xy");
        const QString matrix = folder + QStringLiteral("/d.mat");
        DrawingRange range;
        QVERIFY(WriteDrawingFile(drawing, chain, range));
        QVERIFY(PutFile(matrix, "old matrix"));
        const QStringList entries = FolderEntries(folder);
        AnalysisState checked;
        QCOMPARE(int(RunGraphCheck(chain, checked)), int(CheckFinding::None));
        const qint64 size = MatrixFileSize(checked.gDisMatrix);
        QVERIFY(size > 64 * 1024);
        const QString refusal =
            QStringLiteral("Cannot write the matrix file \"%1\": it needs %2, but "
                           "its file system has only ")
                .arg(matrix, ByteCountText(size));
        if (tool) {
            QProcess run;
            run.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool"),
                      {QStringLiteral("check"), drawing});
            QVERIFY(run.waitForFinished(60000));
            QCOMPARE(run.exitCode(), 2);
            const QString err = QString::fromUtf8(run.readAllStandardError());
            QVERIFY2(err.startsWith(refusal) &&
                         err.endsWith(QStringLiteral(" free. Nothing was written.\n")),
                     qPrintable(err));
        } else {
            prompts_->openFiles = {drawing};
            mnuOpen(ws());
            mnuCal(ws());
            expectReport(matrix, QStringLiteral("^") + QRegularExpression::escape(refusal));
            QVERIFY(!menuEnabled("mnuCalDis"));
            QVERIFY(!ws().analysis.snapshotComplete);
        }
        QCOMPARE(FileBytes(matrix), QByteArray("old matrix"));
        QCOMPARE(FolderEntries(folder), entries);
    }

    // As root no permission bits protect anything, so the command-line tool runs as nobody:
    // a drawing it may not read, and a folder it may not write its matrix or picture into.
    void unprivilegedUser_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unreadable drawing") << "unreadable"
                                            << "Cannot open";
        QTest::newRow("matrix into a folder of another user") << "check"
                                                              << "Cannot write the matrix file";
        QTest::newRow("picture into a folder of another user") << "render"
                                                               << "Cannot write";
    }
    void unprivilegedUser()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        // A copy of the tool in a folder that everyone may enter, wherever the build lies.
        QTemporaryDir toolFolder;
        const QString tool = toolFolder.filePath(QStringLiteral("vectrana-tool"));
        QVERIFY(QFile::copy(
            QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool"), tool));
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther;
        QFile::setPermissions(toolFolder.path(), everyone);
        QFile::setPermissions(tool, everyone);
        const QStringList asNobody = {QStringLiteral("--reuid=nobody"),
                                      QStringLiteral("--regid=nogroup"),
                                      QStringLiteral("--clear-groups")};
        QProcess probe;
        probe.start(QStringLiteral("setpriv"),
                    asNobody + QStringList{QStringLiteral("test"), QStringLiteral("-x"), tool});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("needs root and setpriv to run the tool as the user nobody");

        // The folder is root's: nobody may enter and read it, but not write into it.
        QFile::setPermissions(f_->folder(), everyone);
        const QString drawing = at(QStringLiteral("d.xy"));
        GraphModel sample = SampleDrawing();
        DrawingRange range;
        QVERIFY(WriteDrawingFile(drawing, sample, range));
        if (command == QLatin1String("unreadable"))
            QFile::setPermissions(drawing, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray old = FileBytes(drawing);
        const QStringList entries = FolderEntries(f_->folder());

        QStringList arguments = asNobody;
        arguments << tool;
        if (command == QLatin1String("render"))
            arguments << QStringLiteral("render") << drawing << at(QStringLiteral("d.png"));
        else
            arguments << QStringLiteral("check") << drawing;
        QProcess run;
        run.start(QStringLiteral("setpriv"), arguments);
        QVERIFY(run.waitForFinished(60000));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        qInfo().noquote() << "reported:" << err.trimmed();
        QCOMPARE(run.exitCode(), 2);
        QVERIFY2(err.contains(expected), qPrintable(err));
        const QString named = command == QLatin1String("unreadable") ? drawing
                              : command == QLatin1String("check")    ? at(QStringLiteral("d.mat"))
                                                                     : at(QStringLiteral("d.png"));
        QVERIFY2(err.contains(named), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Permission denied")), qPrintable(err));
        QCOMPARE(FileBytes(drawing), old);
        QCOMPARE(FolderEntries(f_->folder()), entries);
    }
};

QTEST_MAIN(TestFaultInjection)
#include "test_fault_injection.moc"
