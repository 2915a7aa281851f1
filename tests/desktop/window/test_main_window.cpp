/*
 * Drives the desktop program's main window, splash, about box, new-drawing dialog, message boxes
 * and long-work progress from outside, through object names, simulated input and what ends up on
 * screen or on disk. Tests of fixed layout and menu state use scripted prompts, while tests of
 * modal behaviour use the real ones. Since a modal call blocks its caller, such a test first sets
 * up a driver or a timer, makes the call, and asserts on values copied out once the call has
 * returned. The long-work tests add a second thread: the work polls its progress callback there
 * while timers act on the UI thread.
 */
#include "commands/DocumentCommands.h"
#include "dialogs/FormNew.h"
#include "dialogs/Frmabout.h"
#include "dialogs/frmSplash.h"
#include "model/DrawingFile.h"
#include "render/QImageCanvas.h"
#include "support/FakePrompts.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"
#include "support/ModelBuilder.h"
#include "window/Frmpic.h"
#include "window/PicCanvas.h"
#include "window/QtPrompts.h"
#include "window/Startup.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <thread>

namespace
{

// A menu as a person reads it, top to bottom: the captions, "----" for a separator, a greyed
// entry in brackets.
QString AsSeen(const QList<QAction*>& actions)
{
    // The separator test comes first because a separator has no caption and would otherwise show
    // as an empty entry. An enabled 新建, a separator and a disabled 打印 give "新建 | ---- | [打印]".
    QStringList seen;
    for (const QAction* a : actions)
        seen << (a->isSeparator() ? QStringLiteral("----")
                 : a->isEnabled() ? a->text()
                                  : QLatin1Char('[') + a->text() + QLatin1Char(']'));
    return seen.join(QStringLiteral(" | "));
}

// Separators are included under their own object names, such as mnu11, so a comparison also pins
// where they stand.
QString NamesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* a : actions)
        names << a->objectName();
    return names.join(u' ');
}

// The progress dialog of long work, while it shows.
QProgressDialog* ShownProgressDialog()
{
    // The list of top-level widgets includes hidden ones, so a progress dialog that exists but has
    // not come up yet has to be filtered out by isVisible().
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The program's own prompts, with long work that holds still once it has written its first
// row, until the user cancels or holdMs have passed: a test can act while a file is half
// written.
class HoldingPrompts : public QtPrompts
{
public:
    // holdMs is an upper bound in milliseconds: a test that means to cancel has to do so within
    // it, or the work runs on to its normal end.
    explicit HoldingPrompts(int holdMs) : holdMs_(holdMs) {}

    // Both flags are set on the thread that runs the work and read from the UI thread, hence
    // atomic.
    std::atomic<bool> holding{false};
    std::atomic<bool> cancelledWhileHeld{false};

    // Wraps the work twice: the base class supplies the genuine progress callback, and the work is
    // handed a substitute that forwards to it but stalls once.
    void runLongWork(const QString& label, const QString& steps, qint64 total,
                     const LongWork& work) override
    {
        // Lives for one call, so each run of long work holds once. With reports of 0, 1 and 2, the
        // 0 passes straight through, the 1 holds and the 2 passes again.
        bool held = false;
        QtPrompts::runLongWork(label, steps, total, [&](const Progress& progress) {
            work([&](qint64 done) {
                if (done < 1 || held)
                    return progress(done);
                held = true;
                // Raised before the waiting loop starts, so a UI timer that sees it knows the work
                // is stalled and the file is part written.
                holding = true;
                const QDeadlineTimer deadline(holdMs_);
                while (!deadline.hasExpired()) {
                    // Repeating the same count leaves the displayed progress alone while asking
                    // about once a millisecond whether the user has cancelled. The false is passed
                    // on to the work, which has to stop on it.
                    if (!progress(done)) {
                        cancelledWhileHeld = true;
                        return false;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Reached when the hold expires without a cancel; the report then counts as an
                // ordinary one.
                return progress(done);
            });
        });
    }

private:
    int holdMs_;
};

// The program's main window over a folder of its own, shown, with a drawing open that passes
// the check: net.xy, three labelled nodes joined by two lines.
struct CheckingWindow {
    // The order of the three members matters: the window is built from the prompts and the
    // folder's path, and destruction runs in reverse, so the window goes first and the folder is
    // removed last.
    QTemporaryDir dir;
    HoldingPrompts prompts{5000};
    Frmpic window{prompts, dir.path()};

    QString at(const QString& name) const { return dir.filePath(name); }
    // Reports failure by its return value because QVERIFY expands to a plain return and cannot
    // stand in a function that returns bool. Callers wrap the call in QVERIFY instead.
    bool open()
    {
        GraphModel model;
        AddTestNode(model, 0, 0, QStringLiteral("A"));
        AddTestNode(model, 100, 0, QStringLiteral("B"));
        AddTestNode(model, 100, 100, QStringLiteral("C"));
        // Nodes are numbered from 1 in the order they were added, so this joins A to B and the
        // next line joins B to C.
        AddTestLine(model, 1, 2, QStringLiteral("5"));
        AddTestLine(model, 2, 3, QStringLiteral("7"));
        DrawingRange range;
        if (!WriteDrawingFile(at(QStringLiteral("net.xy")), model, range))
            return false;
        // The prompts are built before the window, so the parent for their dialogs can be set only
        // now, and it has to be set before any dialog opens.
        prompts.setParentWidget(&window);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        OpenDrawingPath(window.workspace(), at(QStringLiteral("net.xy")));
        // The model built above is a local one; a count of 3 in the window's own model shows that
        // the file was written and read back.
        return window.workspace().model.gNCount == 3;
    }
};

} // namespace

// Tests that need no files of their own share dir_ as the program's folder. Tests that write
// drawings make a separate temporary folder, so their files cannot show up in another test.
class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void menuTreeWithCaptionsAndInitialStates()
    {
        FakePrompts prompts;
        Frmpic window(prompts, dir_.path());
        const QList<QAction*> top = window.menuBar()->actions();
        // Right after start only 文件 and Help open; 打印 is greyed.
        QCOMPARE(AsSeen(top), QStringLiteral("文件 | [绘图] | [缩放] | [解算] | Help"));
        QCOMPARE(NamesOf(top), QStringLiteral("mnuFile mnudraw mnuZoom mnuOperation mnuHelp"));
        // The captions here and the object names below run parallel, one string for each top-level
        // menu in order. A greyed menu such as 绘图 still lists its entries without brackets,
        // because the disabling sits on the menu and not on its entries.
        const QStringList seen = {
            QStringLiteral("新建 | 打开 | 保存 | 另存为... | ---- | [打印] | ---- | 退出"),
            QStringLiteral(
                "绘节点 | 绘直线 | ---- | 移动节点 | 移动直线 | 删除节点 | 删除直线 | ---- | "
                "标注节点 | 自动标注节点 | 标注直线"),
            QStringLiteral("放大 | 缩小 | 窗口 | 全部 | 平移"),
            QStringLiteral("图形检查 | 最短路径"),
            QStringLiteral("About"),
        };
        const QStringList names = {
            QStringLiteral("mnuNew mnuOpen mnuSave mnuSaveAs mnu11 mnuPrint mnu12 mnuQuit"),
            QStringLiteral("mnuNode mnuLine mnud1 mnuMoveNode mnuMoveLine mnuDelNode mnuDelLine "
                           "mnud2 mnuNodeLabel mnuNodeAutoLabel mnuLineLabel"),
            QStringLiteral("mnuZoomIn mnuZoomOut mnuZoomWin mnuZoomAll mnupan"),
            QStringLiteral("mnuCal mnuCalDis"),
            QStringLiteral("mnuAbout"),
        };
        QCOMPARE(top.size(), seen.size());
        for (int m = 0; m < top.size(); ++m) {
            QMenu* menu = top[m]->menu();
            QVERIFY(menu);
            // A menu and the action that opens it carry the same object name, so either can be
            // found by it.
            QCOMPARE(menu->objectName(), top[m]->objectName());
            QCOMPARE(AsSeen(menu->actions()), seen[m]);
            QCOMPARE(NamesOf(menu->actions()), names[m]);
            // The top-level action is appended so that it is held to the same rule as its entries.
            // The shortcuts checked are key sequences; an ampersand mnemonic would already have
            // failed the caption comparison.
            for (const QAction* a : menu->actions() + QList<QAction*>{top[m]})
                QVERIFY2(a->shortcuts().isEmpty(), qPrintable(a->objectName()));
        }
        QCOMPARE(window.windowTitle(), QStringLiteral("Vectrana"));
    }

    void toolItemsChooseTheirModes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("code");
        // Items that choose a mode, paired with the value gToolMode must take. mnuZoomAll and
        // mnuNodeAutoLabel are in the menus but not in this table.
        const QList<QPair<QString, int>> rows = {
            {"mnuNode", kToolNode},           {"mnuLine", kToolLine},
            {"mnuMoveNode", kToolMoveNode},   {"mnuMoveLine", kToolMoveLine},
            {"mnuDelNode", kToolDelNode},     {"mnuDelLine", kToolDelLine},
            {"mnuNodeLabel", kToolNodeLabel}, {"mnuLineLabel", kToolLineLabel},
            {"mnuZoomIn", kToolZoomIn},       {"mnuZoomOut", kToolZoomOut},
            {"mnuZoomWin", kToolZoomWin},     {"mnupan", kToolPan},
        };
        for (const auto& [item, code] : rows)
            QTest::newRow(qPrintable(item)) << item << code;
    }
    void toolItemsChooseTheirModes()
    {
        QFETCH(QString, item);
        QFETCH(int, code);
        FakePrompts prompts;
        Frmpic window(prompts, dir_.path());
        // Triggering works although no drawing is open and the menus above these items are greyed:
        // trigger() does nothing for a disabled action, but these actions are enabled themselves.
        window.menuAction(item)->trigger();
        QCOMPARE(window.workspace().tool.gToolMode, code);
    }

    void canvasFillsTheInnerAreaAboveTheStatusBar()
    {
        FakePrompts prompts;
        Frmpic window(prompts, dir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The sizes go up and then down, so the layout and the picture have to follow a shrinking
        // window as well as a growing one.
        for (const QSize size : {QSize(428, 425), QSize(700, 500), QSize(300, 260)}) {
            window.resize(size);
            // A resize may be carried out later by the window system, so the size is waited for;
            // the events processed after it let the layout settle before any geometry is read.
            QTRY_COMPARE(window.size(), size);
            QCoreApplication::processEvents();
            PicCanvas* canvas = window.picCanvas();
            const QRect inner = window.centralWidget()->geometry();
            QCOMPARE(canvas->geometry(), inner);
            QCOMPARE(inner.left(), 0);
            QCOMPARE(inner.width(), window.width());
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A menu bar 22
            // pixels high at row 0 has its bottom at 21, and the inner area must begin at 22.
            QCOMPARE(inner.top(), window.menuBar()->geometry().bottom() + 1);
            QCOMPARE(inner.bottom() + 1, window.statusBar()->geometry().top());
            QVERIFY(window.statusBar()->isVisible());
            // The picture follows the widget's size.
            QCOMPARE(window.imageCanvas().image().size(), canvas->size());
        }
        // With this attribute Qt does not clear the background before a paint event, so the canvas
        // has to cover its whole area itself.
        QVERIFY(window.picCanvas()->testAttribute(Qt::WA_OpaquePaintEvent));
        QVERIFY(window.picCanvas()->hasMouseTracking());
    }

    void canvasForwardsTheMouseToTheTools()
    {
        QTemporaryDir dir;
        QFile blank(dir.filePath(QStringLiteral("blank.xym")));
        QVERIFY(blank.open(QIODevice::WriteOnly));
        // A minimal template for the new drawing: a range section with its four numbers and no
        // nodes or lines.
        blank.write("*range\r\n0,0,1000,700\r\n");
        blank.close();
        FakePrompts prompts;
        // Queues one answer for the scripted new-drawing dialog: the name "1 " and the first
        // template on offer. It has to be in place before mnuNew is triggered.
        prompts.newDialogs = {{{QStringLiteral("1 "), FakePrompts::kFirstTemplate}}};
        Frmpic window(prompts, dir.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.menuAction(QStringLiteral("mnuNew"))->trigger();
        window.menuAction(QStringLiteral("mnuNode"))->trigger();

        PicCanvas* canvas = window.picCanvas();
        QTest::mouseMove(canvas, QPoint(120, 90)); // no button held: tracking delivers it
        auto* coor = window.statusBar()->findChild<QLabel*>(QStringLiteral("Panel1"));
        // The move reaches the canvas through the event loop, so the panel is polled until its
        // starting text "coor" has been replaced.
        QTRY_VERIFY(coor->text() != QStringLiteral("coor"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(120, 90));
        // QCOMPARE needs both sides to have the same type, and the node count is a 16-bit integer.
        QCOMPARE(window.workspace().model.gNCount, int16_t(1));
        // The new node is in the picture the widget shows.
        const QImage& image = window.imageCanvas().image();
        // Looks along row 90 from x = 100 to 139, around the click at x = 120, and asks for at
        // least one pixel darker than mid-grey. The exact shape of the node's mark is left open.
        bool dark = false;
        for (int x = 100; x < 140; ++x)
            dark |= qGray(image.pixel(x, 90)) < 128;
        QVERIFY(dark);
    }

    void statusBarHasThreePanels()
    {
        FakePrompts prompts;
        Frmpic window(prompts, dir_.path());
        QStatusBar* bar = window.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        QVERIFY(bar);
        // Starting texts of Panel1 to Panel3; the third is empty. The loop adds 1 to its index
        // because the object names count from 1.
        const QStringList expected = {QStringLiteral("coor"), QStringLiteral("infor"), QString()};
        for (int i = 0; i < 3; ++i) {
            auto* panel = bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(i + 1));
            QVERIFY(panel);
            QCOMPARE(panel->text(), expected[i]);
        }
        // The index constant must lead to Panel2, the panel that started as "infor".
        window.setStatusText(kResultsPanel, QStringLiteral("Short Path:12."));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("Panel2"))->text(),
                 QStringLiteral("Short Path:12."));
    }

    void splashLayout()
    {
        frmSplash splash;
        QCOMPARE(splash.size(), QSize(429, 211));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        // family() returns the family that was asked for, not the font the system picked, so this
        // holds even where Arial is not installed.
        QCOMPARE(splash.font().family(), QStringLiteral("Arial"));
        QCOMPARE(splash.font().pointSize(), 18);
        auto* l1 = splash.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* l2 = splash.findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(l1->text(), QStringLiteral("Orvanel"));
        QCOMPARE(l1->pos(), QPoint(18, 15));
        QCOMPARE(l2->text(), QStringLiteral("Quillmarsh"));
        QCOMPARE(l2->geometry(), QRect(42, 114, 329, 57));
        QVERIFY(l2->alignment() & Qt::AlignHCenter);
        // Both names show whole, apart, inside the window.
        QCOMPARE(LayoutFaults(splash), QStringList());
    }

    void splashClosesOnKeyAndFreeAreaClickOnly()
    {
        {
            // Its own scope, since the key press uses up this splash: the mouse half needs a fresh
            // one that is still showing.
            frmSplash splash;
            splash.show();
            QVERIFY(QTest::qWaitForWindowExposed(&splash));
            QTest::keyClick(&splash, Qt::Key_A);
            QVERIFY(!splash.isVisible());
        }
        frmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        for (const char* label : {"Label1", "Label2"}) {
            // The point is in the label's own coordinates, so the click lands on the label itself
            // and must not close the window.
            QTest::mouseClick(splash.findChild<QLabel*>(QLatin1String(label)), Qt::LeftButton, {},
                              QPoint(5, 5));
            QVERIFY2(splash.isVisible(), label);
        }
        // A spot clear of both labels: Label2 ends at x = 370 and y = 170, and the window reaches
        // 429 by 211.
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(400, 190));
        QVERIFY(!splash.isVisible());
    }

    void splashComesBeforeTheMainWindow()
    {
        FakePrompts prompts;
        bool sawSplashAlone = false;
        // Set up before ShowStartWindows, which does not return until the splash has been closed
        // from in here.
        ModalDriver<frmSplash> driver([&](frmSplash& splash) {
            bool mainWindowShown = false;
            // Hidden widgets are in this list too, so the test is stricter than visibility: no
            // main window object may exist yet while the splash is up.
            for (QWidget* w : QApplication::topLevelWidgets())
                mainWindowShown |= qobject_cast<Frmpic*>(w) != nullptr;
            sawSplashAlone = !mainWindowShown;
            QTest::keyClick(&splash, Qt::Key_Space);
        });
        const std::unique_ptr<Frmpic> window = ShowStartWindows(prompts, dir_.path());
        QVERIFY2(driver.failure().isEmpty(), qPrintable(driver.failure()));
        // Starts as false, so it also fails if the driver never got to see a splash.
        QVERIFY(sawSplashAlone);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
    }

    void aboutBoxClosesOnItsButton()
    {
        FakePrompts prompts;
        Frmpic window(prompts, dir_.path());
        QString caption;
        QSize size;
        QRect button;
        QString buttonText, buttonFont;
        QStringList faults;
        bool closed = false;
        // The dialog's properties are copied out and compared after the call, because a failing
        // QCOMPARE inside the lambda would leave only the lambda and not the test.
        ModalDriver<Frmabout> driver([&](Frmabout& about) {
            caption = about.windowTitle();
            size = about.size();
            faults = LayoutFaults(about);
            auto* ok = about.findChild<QPushButton*>(QStringLiteral("Command1"));
            if (!ok)
                return;
            button = ok->geometry();
            buttonText = ok->text();
            // Family and point size are joined into one string, so Verdana at 9 points becomes
            // "Verdana9".
            buttonFont = ok->font().family() + QString::number(ok->font().pointSize());
            QTest::mouseClick(ok, Qt::LeftButton);
            closed = !about.isVisible();
        });
        window.menuAction(QStringLiteral("mnuAbout"))->trigger();
        QVERIFY2(driver.ran(), qPrintable(driver.failure()));
        QCOMPARE(caption, QStringLiteral("Vectrana"));
        QCOMPARE(size, QSize(289, 183));
        QCOMPARE(button, QRect(64, 144, 129, 25));
        QCOMPARE(buttonText, QStringLiteral("O  K"));
        QCOMPARE(buttonFont, QStringLiteral("Verdana9"));
        QCOMPARE(faults, QStringList());
        QVERIFY(closed);
        QVERIFY2(driver.failure().isEmpty(), qPrintable(driver.failure()));
    }

    void newDialogLayoutAndButtons()
    {
        int calls = 0;
        QString seenName, seenTemplate;
        // Takes the template names and a callback that OK runs with the typed name and the chosen
        // template. Returning true closes the dialog as accepted; returning false leaves it open
        // for another try.
        FormNew dialog({QStringLiteral("a.xym"), QStringLiteral("b.xym")},
                       [&](const QString& name, const QString& templ) {
                           ++calls;
                           seenName = name;
                           seenTemplate = templ;
                           return calls > 1; // the first press keeps the dialog open
                       });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("新建图形"));
        QCOMPARE(dialog.size(), QSize(236, 171));
        const auto at = [&](const char* name) {
            return dialog.findChild<QWidget*>(QLatin1String(name));
        };
        QCOMPARE(at("Label1")->pos(), QPoint(3, 6));
        QCOMPARE(qobject_cast<QLabel*>(at("Label1"))->text(), QStringLiteral("图形文件"));
        QCOMPARE(at("Text1")->geometry(), QRect(6, 24, 220, 22));
        QCOMPARE(qobject_cast<QLineEdit*>(at("Text1"))->text(), QStringLiteral("1 "));
        QCOMPARE(at("Label2")->pos(), QPoint(9, 57));
        QCOMPARE(qobject_cast<QLabel*>(at("Label2"))->text(), QStringLiteral("模板"));
        QCOMPARE(at("File1")->geometry(), QRect(6, 75, 223, 54));
        QCOMPARE(at("Command1")->geometry(), QRect(30, 138, 76, 25));
        QCOMPARE(qobject_cast<QPushButton*>(at("Command1"))->text(), QStringLiteral("确定"));
        QCOMPARE(at("Command2")->geometry(), QRect(132, 138, 76, 25));
        QCOMPARE(qobject_cast<QPushButton*>(at("Command2"))->text(), QStringLiteral("放弃"));
        // The first template is selected from the start, so OK has one to pass on without the user
        // touching the list.
        QCOMPARE(dialog.selectedTemplate(), QStringLiteral("a.xym"));

        // Shown without a modal loop, so the test can click and check directly with no driver.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(LayoutFaults(dialog), QStringList());
        QTest::mouseClick(at("Command1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        auto* name = qobject_cast<QLineEdit*>(at("Text1"));
        // The field starts as "1 ", and typing without clearing it would add to that text.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("1 x"));
        QTest::mouseClick(at("Command1"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(seenName, QStringLiteral("1 x"));
        QCOMPARE(seenTemplate, QStringLiteral("a.xym"));
    }

    void newDialogCancelAndFrameReturnFalse_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("放弃") << false;
        QTest::newRow("frame") << true;
    }
    void newDialogCancelAndFrameReturnFalse()
    {
        QFETCH(bool, byFrame);
        // Uses the real prompts, so the dialog runs in its own modal loop and the driver has to
        // end it before runNewDialog can return.
        QtPrompts prompts;
        bool okCalled = false;
        ModalDriver<FormNew> driver([&](FormNew& dialog) {
            if (byFrame)
                dialog.close();
            else
                QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Command2")),
                                  Qt::LeftButton);
        });
        const bool accepted =
            prompts.runNewDialog({QStringLiteral("a.xym")}, [&](const QString&, const QString&) {
                okCalled = true;
                return true;
            });
        QVERIFY2(driver.failure().isEmpty(), qPrintable(driver.failure()));
        // Both ways out must give false and must not run the OK callback, so no drawing can be
        // created by leaving the dialog.
        QVERIFY(!accepted);
        QVERIFY(!okCalled);
    }

    // The real dialog and message boxes: the list offers a template named in capitals; with
    // its only entry ctrl-clicked away, OK closes the dialog and the open drawing stays.
    void newWithTheTemplateDeselectedKeepsTheDrawing()
    {
        QTemporaryDir dir;
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        put(QStringLiteral("Blank.XYM"), "*range\r\n0,0,1000,700\r\n");
        const QByteArray drawing = "*range\r\n0,0,50,50\r\n";
        put(QStringLiteral("keep.xy"), drawing);
        QtPrompts prompts;
        Frmpic window(prompts, dir.path());
        prompts.setParentWidget(&window);
        // The file is named without its folder, and both the title and gCurFile keep the name in
        // that short form.
        OpenDrawingPath(window.workspace(), QStringLiteral("keep.xy"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Vectrana ----keep.xy"));

        QStringList offered, boxes;
        bool deselected = false, closed = false;
        // Any message box would block the click below: note it and close it.
        QTimer guard;
        // Timers keep firing inside the nested event loop of a modal box, which is what lets this
        // reach a box while the driver's click is still waiting on it.
        connect(&guard, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->reject();
            }
        });
        guard.start(20);
        ModalDriver<FormNew> driver([&](FormNew& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("File1"));
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            // A ctrl-click on a selected entry toggles it off. visualItemRect() is in viewport
            // coordinates, so the click goes to the viewport and not to the list widget.
            if (list->count() > 0)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  list->visualItemRect(list->item(0)).center());
            deselected = dialog.selectedTemplate().isEmpty();
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
            // The typed name is the stem of the open drawing's file, so the byte comparison at the
            // end would catch a new drawing being written over it.
            name->setText(QStringLiteral("keep"));
            QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
            closed = !dialog.isVisible();
        });
        window.menuAction(QStringLiteral("mnuNew"))->trigger();
        guard.stop();
        QVERIFY2(driver.ran(), qPrintable(driver.failure()));

        QCOMPARE(offered, QStringList{QStringLiteral("Blank.XYM")});
        QVERIFY(deselected);
        QVERIFY(closed);
        QCOMPARE(boxes, QStringList());
        QCOMPARE(window.workspace().document.gCurFile, QStringLiteral("keep.xy"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Vectrana ----keep.xy"));
        QFile kept(dir.filePath(QStringLiteral("keep.xy")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), drawing);
    }

    // A short message under a longer title: the box is wide enough for the title bar to show
    // the title whole, and the text and title are the ones given.
    void messageBoxIsWideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("repeated line") << "This Line is repeat!"
                                       << "Be Careful";
        // An empty title stands for the program's own, so the box must show "Vectrana" and be wide
        // enough for that.
        QTest::newRow("program title") << "repeat"
                                       << "";
        QTest::newRow("long title") << "??"
                                    << "A title much longer than the text of the box";
    }
    void messageBoxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QtPrompts prompts;
        QString shownTitle, shownText;
        int width = 0, needed = 0;
        ModalDriver<QMessageBox> driver([&](QMessageBox& box) {
            shownTitle = box.windowTitle();
            shownText = box.text();
            width = box.width();
            // Worked out while the box is still alive, from the title it really shows and its own
            // font.
            needed = MessageBoxMinimumWidth(shownTitle, box.font());
            box.accept();
        });
        prompts.showMessage(text, MessageIcon::Critical, title);
        QVERIFY2(driver.failure().isEmpty(), qPrintable(driver.failure()));
        QCOMPARE(shownText, text);
        QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("Vectrana") : title);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Long work runs off the UI thread: a timer of the UI thread keeps firing while it runs.
    // The work waits for the timer, so a blocked UI thread shows as the deadline expiring.
    void longWorkLeavesTheUiThreadRunning()
    {
        QtPrompts prompts;
        // Counted up on the UI thread and read by the work on the other one, so it is atomic. The
        // plain variables below are written by the work and read after runLongWork has returned.
        std::atomic<int> ticks{0};
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        bool otherThread = false;
        int seen = 0;
        const auto uiThread = std::this_thread::get_id();
        prompts.runLongWork(QStringLiteral("Working"), QStringLiteral("%1 of %2"), 10,
                            [&](const Prompts::Progress& progress) {
                                otherThread = std::this_thread::get_id() != uiThread;
                                const QDeadlineTimer deadline(30000);
                                // Ends at 20 ticks, about 100 ms with a 5 ms timer, or at the
                                // 30-second deadline, or on a cancel. In the last two cases seen
                                // stays below 20 unless the ticks arrived at the last moment.
                                while (ticks < 20 && !deadline.hasExpired() && progress(1))
                                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                seen = ticks;
                            });
        QVERIFY(otherThread);
        QVERIFY2(seen >= 20, qPrintable(QString::number(seen)));
    }

    // Once the work takes longer than a moment its progress dialog is up, says how far the work
    // has come, and its Cancel button stops the work.
    void longWorkShowsProgressAndCancels()
    {
        QtPrompts prompts;
        QString shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QProgressDialog* dialog = ShownProgressDialog();
            // Only the first sighting counts: once a label text has been stored, later ticks leave
            // the dialog alone.
            if (!dialog || !shown.isEmpty())
                return;
            shown = dialog->labelText();
            if (auto* cancel = dialog->findChild<QPushButton*>())
                cancel->click();
        });
        watch.start(20);
        bool stopped = false;
        prompts.runLongWork(QStringLiteral("Writing the matrix file"),
                            QStringLiteral("%1 of %2 rows written"), 100,
                            [&](const Prompts::Progress& progress) {
                                const QDeadlineTimer deadline(30000);
                                while (!deadline.hasExpired() && !stopped) {
                                    // progress() returns false once Cancel has been pressed, which
                                    // ends the loop. If the button had no effect, the deadline
                                    // would end it with stopped still false.
                                    stopped = !progress(42);
                                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                }
                            });
        QVERIFY(stopped);
        // The steps text is filled with the reported count and the total, 42 and 100, and stands
        // on a second line under the label.
        QCOMPARE(shown, QStringLiteral("Writing the matrix file\n42 of 100 rows written"));
        QVERIFY(!ShownProgressDialog());
    }

    // While the check writes its file, clicks on the main window's menus and canvas do
    // nothing; the progress dialog's Cancel button still works.
    void longWorkKeepsInputFromTheMainWindow()
    {
        CheckingWindow w;
        QVERIFY(w.open());
        Frmpic& window = w.window;
        HoldingPrompts& prompts = w.prompts;
        // With the node tool chosen, a canvas click that got through would add a fourth node, so
        // the count of 3 below proves that it was kept out.
        window.menuAction(QStringLiteral("mnuNode"))->trigger();

        bool clicked = false, menuOpened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QProgressDialog* dialog = ShownProgressDialog();
            // Acts once, and only when the work is holding and its dialog is up; before that there
            // is neither a half-written file nor a Cancel button to press.
            if (clicked || !prompts.holding || !dialog)
                return;
            // Set before the clicks, since handling them can run events and let this timer fire
            // again.
            clicked = true;
            QMenuBar* bar = window.menuBar();
            QTest::mouseClick(
                bar, Qt::LeftButton, {},
                bar->actionGeometry(window.menuAction(QStringLiteral("mnuFile"))).center());
            // An open popup would grab the mouse and spoil the clicks that follow, so it is noted
            // and closed at once.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuOpened = true;
                popup->close();
            }
            QTest::mouseClick(window.picCanvas(), Qt::LeftButton, {}, QPoint(40, 40));
            dialog->findChild<QPushButton*>()->click();
        });
        watch.start(5);
        // Returns when the check is over, which here means after the Cancel click made by the
        // timer.
        window.menuAction(QStringLiteral("mnuCal"))->trigger();

        QVERIFY(clicked);
        QVERIFY(!menuOpened);
        QCOMPARE(window.workspace().model.gNCount, int16_t(3));
        QVERIFY(prompts.cancelledWhileHeld);
        // A cancelled check does not count as passed, so the shortest-path item must be greyed.
        QVERIFY(!window.menuAction(QStringLiteral("mnuCalDis"))->isEnabled());
    }

    // The user closes the main window by its frame while the check writes the matrix file: the
    // program ends, and the write is cancelled first, so the old file stays as it was and
    // nothing is left beside it. The close comes as the window system sends it, once before the
    // progress dialog is up and once while it shows.
    void closingTheMainWindowDuringTheCheckEndsTheProgram_data()
    {
        QTest::addColumn<bool>("dialogShowing");
        QTest::newRow("before the progress dialog shows") << false;
        QTest::newRow("while the progress dialog shows") << true;
    }
    void closingTheMainWindowDuringTheCheckEndsTheProgram()
    {
        QFETCH(bool, dialogShowing);
        CheckingWindow w;
        const QByteArray oldMatrix = " 0  5 \r\n";
        {
            // The scope closes the file, which flushes the old matrix to disk before the check
            // starts to replace it.
            QFile old(w.at(QStringLiteral("net.mat")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(oldMatrix), oldMatrix.size());
        }
        QVERIFY(w.open());
        Frmpic& window = w.window;
        HoldingPrompts& prompts = w.prompts;

        bool closeSent = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (closeSent || !prompts.holding)
                return;
            // Waits until the dialog's state matches the row. In the first row the close has to go
            // out in the short time between the start of the hold and the dialog coming up; if
            // that is missed, closeSent stays false and the test fails.
            if ((ShownProgressDialog() != nullptr) != dialogShowing)
                return;
            closeSent = true;
            QWindowSystemInterface::handleCloseEvent(window.windowHandle());
        });
        watch.start(5);
        // Started from a zero timer so that the check runs inside exec(). Quitting acts on a
        // running event loop, and before exec() there would be none to end.
        QTimer::singleShot(0, &window,
                           [&] { window.menuAction(QStringLiteral("mnuCal"))->trigger(); });
        // A close that does nothing leaves the program running: end the wait after a while.
        QTimer::singleShot(20000, &window, [] { QCoreApplication::exit(1); });
        // Gives 0 when the close ends the program and 1 when the time limit above had to do it.
        const int exitCode = QCoreApplication::exec();
        watch.stop();

        QVERIFY(closeSent);
        QCOMPARE(exitCode, 0);
        QVERIFY(!window.isVisible());
        QVERIFY(prompts.cancelledWhileHeld);
        QFile matrix(w.at(QStringLiteral("net.mat")));
        QVERIFY(matrix.open(QIODevice::ReadOnly));
        QCOMPARE(matrix.readAll(), oldMatrix);
        // Hidden and system entries are listed too, so a leftover temporary file would show. QDir
        // sorts by name, which puts net.mat before net.xy; the extra parentheses keep the commas
        // in the braces from splitting the macro's arguments.
        QCOMPARE(
            QDir(w.dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("net.mat"), QStringLiteral("net.xy")}));
    }

    void fileFilterForQt()
    {
        // The input is caption and pattern pairs separated by bars. A caption that already holds
        // its pattern in parentheses is kept as it is; otherwise the pattern is added, so
        // "Drawings|*.xy" becomes "Drawings (*.xy)", and pairs are joined with ";;".
        QCOMPARE(QtFileFilter(QStringLiteral("xy图形文件(*.xy)|*.xy")),
                 QStringLiteral("xy图形文件(*.xy)"));
        QCOMPARE(QtFileFilter(QStringLiteral("Drawings|*.xy|All|*.*")),
                 QStringLiteral("Drawings (*.xy);;All (*.*)"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
