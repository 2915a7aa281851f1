/*
 * Runs New, Open, Save and Save As on a window whose dialogs are answered from a script, then
 * checks the files, the title, the menu items and the model. init builds a fresh fixture with
 * three templates for each test. A test queues its presses, paths and answers in prompts_ before
 * it calls the command, since the command takes them while it runs. Failure and cancel cases
 * compare a Snapshot from before with one from after. File contents are checked separately with
 * ReadAll.
 */
#include "commands/DocumentCommands.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The range line holds xmin, ymin, xmax and ymax. The CRLF line ends matter, as New is expected to
// copy a template byte for byte.
const QByteArray kBlank = "*range\r\n0,0,1000,700\r\n";
// A template that holds a line and two nodes: New must use only its range.
const QByteArray kWithRecords =
    "*range\r\n-50,-40,600,500\r\n"
    "*line\r\n 1 \r\n 255 \r\n 0 \r\n 0 \r\n 1 \r\n 2 \r\n 1 \r\n5\r\n"
    "*node\r\n 1 \r\n 0 \r\n 0 \r\n 5 \r\n 255 \r\n 0 \r\n 0 \r\n 1 \r\n"
    "\r\n\r\n\r\n\r\n\r\n"
    "*node\r\n 2 \r\n 100 \r\n 50 \r\n 5 \r\n 255 \r\n 0 \r\n 0 \r\n 1 \r\n"
    "\r\n\r\n\r\n\r\n\r\n";

// A missing file and an empty one both read as empty bytes, so absence has to be tested with
// QFile::exists.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper when they fail. The failure is recorded, but
// the calling test carries on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What a command must leave alone when it fails or is cancelled.
struct Snapshot {
    QString caption, curFile;
    int16_t nodes, lines;
    DrawingRange range;
    bool draw, zoom, operation, calDis;
    // Names only: a file whose contents changed goes unnoticed here, so tests that care about them
    // read the file as well.
    QStringList files;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

} // namespace

class TestDocumentCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f_;
    // Points into f_ and is valid only between init and cleanup.
    FakePrompts* prompts_ = nullptr;

    QString folder() const { return f_->folder(); }
    QString at(const QString& name) const { return f_->at(name); }
    Workspace& ws() { return f_->ws(); }
    bool enabled(const char* name) { return f_->enabled(name); }

    // Fills the struct by position, so a field added or moved there needs the same change here.
    // Hidden files and folders are listed as well, which reveals a leftover temporary file.
    Snapshot snapshot()
    {
        return {f_->window->windowTitle(),
                ws().document.gCurFile,
                ws().model.gNCount,
                ws().model.gLCount,
                ws().range,
                enabled("mnudraw"),
                enabled("mnuZoom"),
                enabled("mnuOperation"),
                enabled("mnuCalDis"),
                QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                         QDir::Hidden)};
    }

    // One more OK press in the New dialog's next showing.
    void pressNew(const QString& name, const QString& templ = FakePrompts::kFirstTemplate)
    {
        // The outer list holds showings of the dialog, the inner one the presses within a showing.
        // Repeated calls before a command therefore add presses to the same showing. When the
        // presses run out, the dialog ends as if closed by its frame.
        if (prompts_->newDialogs.empty())
            prompts_->newDialogs.emplace_back();
        prompts_->newDialogs.back().push_back({name, templ});
    }

    // A drawing 1.xy open with one node, the state most failure cases start from.
    void openDrawingWithOneNode()
    {
        // The space is trimmed, so the file becomes 1.xy.
        pressNew(QStringLiteral("1 "));
        mnuNew(ws());
        // The node exists only in memory, while 1.xy is still a plain copy of the template. Tests
        // rely on this: finding *node in the file later proves that Save wrote it.
        QVERIFY(AddNodeIntoArrayOfModel(ws().model, 10, 20, CanvasAttributes{}));
        QCOMPARE(ws().document.gCurFile, QStringLiteral("1.xy"));
    }

    // Also catches a dialog or question the test had no answer for, which the fake notes in
    // unscripted.
    void checkNoMessagesOrUnexpectedCalls()
    {
        QCOMPARE(prompts_->messages.size(), 0);
        QCOMPARE(prompts_->unscripted, QStringList());
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no test sees files or
    // state from another.
    void init()
    {
        f_ = std::make_unique<WindowFixture>();
        QVERIFY(f_->dir.isValid());
        prompts_ = &f_->prompts;
        WriteAll(at(QStringLiteral("blank.xym")), kBlank);
        WriteAll(at(QStringLiteral("records.xym")), kWithRecords);
        WriteAll(at(QStringLiteral("UPPER.XYM")), kBlank); // matched whatever the case
    }
    void cleanup()
    {
        // Cleared before the fixture goes, so the pointer never outlives the prompts it refers to.
        prompts_ = nullptr;
        f_.reset();
    }

    void newWithInitialNameMakes1xy()
    {
        // The step is set to a value New must reset. Without it the check for 0 below would prove
        // nothing.
        ws().tool.mStep = 1; // a half-done two-click operation
        ws().view.mScale = 123;
        pressNew(QStringLiteral("1 "));
        mnuNew(ws());

        // The templates are sorted without regard to case. A case-sensitive order would put
        // UPPER.XYM first.
        QCOMPARE(prompts_->offeredTemplates,
                 QList<QStringList>({{QStringLiteral("blank.xym"), QStringLiteral("records.xym"),
                                      QStringLiteral("UPPER.XYM")}}));
        QCOMPARE(ReadAll(at(QStringLiteral("1.xy"))), kBlank);
        QCOMPARE(f_->window->windowTitle(), QStringLiteral("Vectrana ----1.xy"));
        // New stores the bare name, while Open and Save As store the path they were given. A bare
        // name is resolved against the program's folder.
        QCOMPARE(ws().document.gCurFile, QStringLiteral("1.xy"));
        QCOMPARE(ws().document.gTemplateFile, QStringLiteral("blank.xym"));
        QCOMPARE(ws().range, (DrawingRange{0, 0, 1000, 700}));
        // The left and top edges are checked because fitting the range to the canvas keeps that
        // corner and may move the right and bottom edges.
        QCOMPARE(ws().view.mViewXmin, 0.f);
        QCOMPARE(ws().view.mViewYmax, 700.f);
        QVERIFY(enabled("mnudraw") && enabled("mnuZoom") && enabled("mnuOperation"));
        // The shortest path stays off, since no graph check has passed for the new drawing.
        QVERIFY(!enabled("mnuCalDis"));
        QCOMPARE(ws().tool.mStep, int16_t(0));
        QVERIFY(prompts_->questions.isEmpty());
        checkNoMessagesOrUnexpectedCalls();
        // Written in the program's folder, whatever the current directory is.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("1.xy"))) ||
                QDir::current() == QDir(folder()));
    }

    // Both names trim to 1.xy. The first answer, no, keeps the dialog open, so the second press
    // asks the same question again and yes lets the copy go ahead.
    void overwriteQuestionNoKeepsDialogYesCopies()
    {
        WriteAll(at(QStringLiteral("1.xy")), "old");
        pressNew(QStringLiteral("1 "));
        pressNew(QStringLiteral(" 1"));
        prompts_->yesNoAnswers = {false, true};
        mnuNew(ws());
        const QString question = QStringLiteral("File: 1.xy is existent,OverWrite?");
        QCOMPARE(prompts_->questions, QStringList({question, question}));
        QCOMPARE(ReadAll(at(QStringLiteral("1.xy"))), kBlank);
        QCOMPARE(f_->window->windowTitle(), QStringLiteral("Vectrana ----1.xy"));
        checkNoMessagesOrUnexpectedCalls();
    }

    void declinedOverwriteThenFrameCloseCopiesNothing()
    {
        openDrawingWithOneNode();
        WriteAll(at(QStringLiteral("2.xy")), "old");
        // Taken after 2.xy was written, so that the file belongs to the expected listing.
        const Snapshot before = snapshot();
        pressNew(QStringLiteral("2"));
        prompts_->yesNoAnswers = {false};
        mnuNew(ws()); // the presses run out: the dialog ends by its frame
        QCOMPARE(ReadAll(at(QStringLiteral("2.xy"))), QByteArray("old"));
        QVERIFY(snapshot() == before);
        checkNoMessagesOrUnexpectedCalls();
    }

    // New copies the template file whole but takes only its range into memory. The records are
    // therefore in r.xy and not in the model, and the first Save, which writes the model, removes
    // them from the file.
    void templateRecordsAreIgnoredAndSavedAway()
    {
        pressNew(QStringLiteral("r"), QStringLiteral("records.xym"));
        mnuNew(ws());
        QCOMPARE(ReadAll(at(QStringLiteral("r.xy"))), kWithRecords); // an unchanged copy
        QCOMPARE(ws().model.gNCount, int16_t(0));
        QCOMPARE(ws().model.gLCount, int16_t(0));
        QCOMPARE(ws().range, (DrawingRange{-50, -40, 600, 500}));
        QCOMPARE(ws().view.mViewXmin, -50.f);

        mnuSave(ws());
        const QByteArray saved = ReadAll(at(QStringLiteral("r.xy")));
        QVERIFY(saved.startsWith("*range\r\n"));
        QVERIFY(!saved.contains("*node") && !saved.contains("*line"));
        checkNoMessagesOrUnexpectedCalls();
    }

    // A name that is empty after trimming is no error: nothing is created and neither a message
    // nor a question appears.
    void spacesOnlyNameWithNoDrawingDoesNothing()
    {
        const Snapshot before = snapshot();
        pressNew(QStringLiteral("   "));
        mnuNew(ws());
        QVERIFY(snapshot() == before);
        QVERIFY(prompts_->questions.isEmpty());
        checkNoMessagesOrUnexpectedCalls();
    }

    void cancelsLeaveEverythingUnchanged()
    {
        openDrawingWithOneNode();
        const Snapshot before = snapshot();
        // One showing with an empty list of presses. An empty outer list would leave the dialog
        // without a script.
        prompts_->newDialogs = {{}}; // no press: 放弃 or the frame
        prompts_->openFiles = {QString()};
        prompts_->saveFiles = {QString()};
        mnuNew(ws());
        mnuOpen(ws());   // the open dialog returns no path
        mnuSaveAs(ws()); // the save dialog returns no path
        QVERIFY(snapshot() == before);
        // Both file dialogs were shown and answered with no path.
        QCOMPARE(prompts_->fileDialogs.size(), 2);
        QVERIFY(prompts_->openFiles.empty() && prompts_->saveFiles.empty());
        // One showing made the drawing at the start, the other was cancelled.
        QCOMPARE(prompts_->newDialogShowings, 2);
        checkNoMessagesOrUnexpectedCalls();
        // The path survived the cancel: Save still writes the open drawing.
        mnuSave(ws());
        QVERIFY(ReadAll(at(QStringLiteral("1.xy"))).contains("*node"));
    }

    // Menu state, view and step are first set to values a fresh drawing would not have, so each
    // check below shows that Open reset them.
    void openResetsViewAndDisablesShortestPath()
    {
        const QString path = at(QStringLiteral("road.xy"));
        WriteAll(path, kWithRecords);
        openDrawingWithOneNode();
        f_->window->setMenuEnabled(MenuItem::CalDis, true); // as after a passing graph check
        ws().view = ViewState{1, 2, 3, 4, 5};
        ws().tool.mStep = 1;
        prompts_->openFiles = {path};
        mnuOpen(ws());

        // The fake records each file dialog as its kind, its filter and the folder it starts in,
        // joined by bars.
        QCOMPARE(prompts_->fileDialogs,
                 QStringList({QStringLiteral("open|xy图形文件(*.xy)|*.xy|") + folder()}));
        QCOMPARE(ws().document.gCurFile, path);
        QCOMPARE(f_->window->windowTitle(), QStringLiteral("Vectrana ----") + path);
        // The two nodes come from the file. The one drawn before is replaced, not added to.
        QCOMPARE(ws().model.gNCount, int16_t(2));
        QCOMPARE(ws().model.gLCount, int16_t(1));
        QCOMPARE(ws().range, (DrawingRange{-50, -40, 600, 500}));
        QCOMPARE(ws().view.mViewXmin, -50.f);
        QCOMPARE(ws().view.mViewYmax, 500.f);
        QVERIFY(!enabled("mnuCalDis") && enabled("mnudraw") && enabled("mnuOperation"));
        QCOMPARE(ws().tool.mStep, int16_t(0));
        checkNoMessagesOrUnexpectedCalls();
    }

    // Without a current file there is no path to write to. Save then does nothing, without a
    // message and without falling back to the save dialog.
    void saveBeforeAnyDrawingDoesNothing()
    {
        const Snapshot before = snapshot();
        mnuSave(ws());
        QVERIFY(snapshot() == before);
        checkNoMessagesOrUnexpectedCalls();
    }

    // The path from the dialog is taken as it is. Saving also recomputes the range from the nodes:
    // the single node at (10, 20) gives 0,10 to 20,30, ten units on each side.
    void saveAsUsesThePathUnchanged()
    {
        openDrawingWithOneNode();
        const QString path = at(QStringLiteral("plain")); // no extension added
        prompts_->saveFiles = {path};
        mnuSaveAs(ws());
        QCOMPARE(prompts_->fileDialogs,
                 QStringList({QStringLiteral("save|xy图形文件(*.xy)|*.xy|") + folder()}));
        QVERIFY(ReadAll(path).contains("*node"));
        QCOMPARE(ws().document.gCurFile, path);
        QCOMPARE(f_->window->windowTitle(), QStringLiteral("Vectrana ----") + path);
        // The stored range became the node extent.
        QCOMPARE(ws().range, (DrawingRange{0, 10, 20, 30}));
        checkNoMessagesOrUnexpectedCalls();
    }

    void noTemplateShowsMessageAndChangesNothing()
    {
        // UPPER.XYM has to go too, since templates are found whatever the case of their extension.
        for (const char* t : {"blank.xym", "records.xym", "UPPER.XYM"})
            QVERIFY(QFile::remove(at(QLatin1String(t))));
        const Snapshot before = snapshot();
        pressNew(QStringLiteral("1 "), QString());
        mnuNew(ws());
        QVERIFY(snapshot() == before);
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY(prompts_->messages[0].text.contains(QStringLiteral("no template")));
    }

    // A ctrl-click leaves no template selected: OK closes the dialog and New does nothing, not
    // even ask about an existing file, and the open drawing keeps its path.
    void noTemplateSelectedClosesAndChangesNothing_data()
    {
        // For the name 2 a file exists, so an overwrite question would be possible there. The
        // other two rows cover a name with no file and one that trims to nothing.
        QTest::addColumn<QString>("name");
        QTest::newRow("existing file") << QStringLiteral("2");
        QTest::newRow("new file") << QStringLiteral("3");
        QTest::newRow("blank name") << QStringLiteral("  ");
    }
    void noTemplateSelectedClosesAndChangesNothing()
    {
        QFETCH(QString, name);
        openDrawingWithOneNode();
        WriteAll(at(QStringLiteral("2.xy")), "old");
        const Snapshot before = snapshot();
        pressNew(name, QString());
        // Would be taken if the dialog stayed open after the first press, and would then create
        // 4.xy.
        pressNew(QStringLiteral("4")); // never pressed: the dialog is closed by then
        mnuNew(ws());
        QVERIFY(prompts_->newDialogs.empty());
        // The dialog closed at the first press: the second never came.
        QCOMPARE(prompts_->newPressesMade.back(), (std::pair<QString, QString>(name, QString())));
        QCOMPARE(prompts_->newPressesMade.size(), size_t(2)); // this one and the drawing's own
        QVERIFY(snapshot() == before);
        QCOMPARE(ReadAll(at(QStringLiteral("2.xy"))), QByteArray("old"));
        QVERIFY(prompts_->questions.isEmpty());
        checkNoMessagesOrUnexpectedCalls();
        // Save still goes to 1.xy, which shows that the current path was not cleared or changed.
        mnuSave(ws());
        QVERIFY(ReadAll(at(QStringLiteral("1.xy"))).contains("*node"));
    }

    void refusedNamesShowTheFileAndChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        // The first name points into a folder that does not exist. The second is longer than the
        // 255 characters common file systems allow in a name.
        QTest::newRow("missing folder") << QStringLiteral("missing/sub");
        QTest::newRow("too long") << QString(300, QLatin1Char('a'));
    }
    void refusedNamesShowTheFileAndChangeNothing()
    {
        QFETCH(QString, name);
        openDrawingWithOneNode();
        const Snapshot before = snapshot();
        pressNew(name);
        mnuNew(ws());
        QVERIFY(snapshot() == before);
        QCOMPARE(ws().model.gNCount, int16_t(1));
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].icon, MessageIcon::Critical);
        // The message must name the target file with its extension, so the user can tell which
        // name was refused.
        QVERIFY2(prompts_->messages[0].text.contains(name + QStringLiteral(".xy")),
                 qPrintable(prompts_->messages[0].text));
    }

    // The range is read before the new file is created. In the other order a broken template would
    // leave fresh.xy behind.
    void unreadableTemplateRangeCreatesNoFile()
    {
        openDrawingWithOneNode();
        WriteAll(at(QStringLiteral("cut.xym")), "*range\r\n"); // no range line
        const Snapshot before = snapshot();
        pressNew(QStringLiteral("fresh"), QStringLiteral("cut.xym"));
        mnuNew(ws());
        QVERIFY(!QFile::exists(at(QStringLiteral("fresh.xy"))));
        QVERIFY(snapshot() == before);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].icon, MessageIcon::Critical);
        QVERIFY2(prompts_->messages[0].text.contains(QStringLiteral("cut.xym")),
                 qPrintable(prompts_->messages[0].text));
    }

    void badDrawingOnOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The node record ends after its number, so the remaining fields cannot be read.
        QTest::newRow("record cut short")
            << "cut.xy" << QByteArray("*range\r\n0,0,9,9\r\n*node\r\n 1 \r\n");
        // Empty bytes tell the test not to write the file at all.
        QTest::newRow("missing file") << "absent.xy" << QByteArray();
        // Good records first, line number 40 among them: nothing of them may stay, not even the
        // raised highest line number.
        QTest::newRow("cut after good records")
            << "late.xy"
            << QByteArray("*range\r\n-5,-5,50,50\r\n"
                          "*line\r\n 40 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 2 \r\n 1 \r\n7\r\n"
                          "*node\r\n 1 \r\n 0 \r\n 0 \r\n 5 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n"
                          "a\r\n\r\n\r\n\r\n\r\n"
                          "*node\r\n 2 \r\n 9 \r\n");
    }
    void badDrawingOnOpenChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        if (!bytes.isEmpty())
            WriteAll(at(name), bytes);
        openDrawingWithOneNode();
        // A failed Open keeps the pending step at 1, whereas a successful one resets it to 0.
        ws().tool.mStep = 1;
        const Snapshot before = snapshot();
        // Snapshot holds only counts, and a partly loaded file could match those by chance. The
        // copy allows the records and the highest numbers to be compared as well.
        const GraphModel modelBefore = ws().model;
        prompts_->openFiles = {at(name)};
        mnuOpen(ws());
        QVERIFY(snapshot() == before);
        QVERIFY(ws().model.gNArray == modelBefore.gNArray);
        QVERIFY(ws().model.gLArray == modelBefore.gLArray);
        QCOMPARE(ws().model.gNMaxNum, modelBefore.gNMaxNum);
        QCOMPARE(ws().model.gLMaxNum, modelBefore.gLMaxNum);
        QCOMPARE(ws().model.gNArray[1].X, int16_t(10));
        QCOMPARE(ws().tool.mStep, int16_t(1));
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].icon, MessageIcon::Critical);
        QVERIFY2(prompts_->messages[0].text.contains(name), qPrintable(prompts_->messages[0].text));
    }

    void failedSavesChangeNothing()
    {
        openDrawingWithOneNode();
        // Differs from the extent a save would compute, 0,10 to 20,30. The snapshots therefore
        // differ if a save updates the range before the file is written.
        ws().range = DrawingRange{1, 2, 3, 4};
        const QString gone = at(QStringLiteral("gone"));
        // The folder is created and removed again, so the current path looks like that of a
        // drawing whose folder has vanished since it was opened.
        QVERIFY(QDir(folder()).mkdir(QStringLiteral("gone")));
        ws().document.gCurFile = gone + QStringLiteral("/d.xy");
        QVERIFY(QDir(gone).removeRecursively());
        const Snapshot before = snapshot();
        prompts_->saveFiles = {at(QStringLiteral("nofolder/e.xy"))};
        mnuSave(ws());
        mnuSaveAs(ws());
        QVERIFY(snapshot() == before);
        QCOMPARE(prompts_->messages.size(), 2);
        // The messages come in the order of the two commands, each naming its own file.
        QVERIFY(prompts_->messages[0].text.contains(QStringLiteral("d.xy")));
        QVERIFY(prompts_->messages[1].text.contains(QStringLiteral("e.xy")));
        QCOMPARE(prompts_->messages[1].icon, MessageIcon::Critical);
    }

    // Goes through the window's menu actions instead of calling the functions, which proves that
    // each item is connected to its command.
    void menuItemsRunTheCommands()
    {
        pressNew(QStringLiteral("m"));
        f_->window->menuAction(QStringLiteral("mnuNew"))->trigger();
        QCOMPARE(f_->window->windowTitle(), QStringLiteral("Vectrana ----m.xy"));
        prompts_->saveFiles = {at(QStringLiteral("n.xy"))};
        f_->window->menuAction(QStringLiteral("mnuSaveAs"))->trigger();
        QVERIFY(QFile::exists(at(QStringLiteral("n.xy"))));
        // Save As has made n.xy the current file, so finding m.xy current below shows that Open
        // ran.
        prompts_->openFiles = {at(QStringLiteral("m.xy"))};
        f_->window->menuAction(QStringLiteral("mnuOpen"))->trigger();
        QCOMPARE(ws().document.gCurFile, at(QStringLiteral("m.xy")));
        checkNoMessagesOrUnexpectedCalls();
    }
};

// The fixture creates a real window, so the tests need an application object with GUI support.
QTEST_MAIN(TestDocumentCommands)
#include "test_document_commands.moc"
