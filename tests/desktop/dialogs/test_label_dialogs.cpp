/*
 * Puts the node and line label dialogs through their appearance, the text they hand back and the
 * ways they can be closed. Widgets are reached by object name through Child, so those names are
 * part of what the tests fix. Tests of modal behaviour go through RunDialog, which queues the
 * user's actions before exec() blocks and then returns its result. The appearance tests only show
 * the dialog and measure its layout once the window is exposed. Text goes in with setText() before
 * a showing and is read with text() after it, and one instance may be shown several times.
 */
#include "dialogs/FrmNodeLabel.h"
#include "dialogs/frmLinelabel.h"
#include "support/LayoutCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace
{

// Searches all descendants and gives null unless both the type and the object name match. Callers
// use the result directly, so a widget renamed in a dialog must be renamed here too.
template <typename T> T* Child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Runs exec() while `act` works the dialog from a timer; returns exec()'s result and the
// widget that had the focus when the dialog came up.
template <typename Dialog, typename Act>
int RunDialog(Dialog& dialog, Act act, QWidget** focused = nullptr)
{
    // Queued before exec() because nothing after that call runs until the dialog closes; the zero
    // timer fires once the modal event loop is turning.
    QTimer::singleShot(0, &dialog, [&] {
        // Taken before act() runs, since clicks and typing can move the focus.
        if (focused)
            *focused = dialog.focusWidget();
        act();
        if (dialog.isVisible())
            dialog.reject(); // never leave the test hanging on an open dialog
    });
    return dialog.exec();
}

} // namespace

class TestLabelDialogs : public QObject
{
    Q_OBJECT

private slots:
    void nodeLabelDialogLooksAsItShould()
    {
        FrmNodeLabel d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Vectrana"));
        QCOMPARE(Child<QLabel>(d, "Label1")->text(), QStringLiteral("NodeLabel"));
        auto* ok = Child<QPushButton>(d, "Command1");
        QCOMPARE(ok->text(), QStringLiteral("O  K"));
        QVERIFY(ok->isDefault());
        // Sizes are compared through pointSizeF() because 14.25 is not a whole number and
        // pointSize() gives only an int.
        auto* box = Child<QLineEdit>(d, "Text1");
        QCOMPARE(box->font().family(), QStringLiteral("宋体"));
        QCOMPARE(box->font().pointSizeF(), 14.25);
        QCOMPARE(Child<QLabel>(d, "Label1")->font().pointSizeF(), 14.25);
        QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(box->text().isEmpty());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(LayoutFaults(d), QStringList());
    }

    void lineLabelDialogLooksAsItShould()
    {
        frmLinelabel d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Vectrana"));
        QCOMPARE(Child<QLabel>(d, "Label1")->text(), QStringLiteral("LineLabel Up"));
        QCOMPARE(Child<QLabel>(d, "Label2")->text(), QStringLiteral("LineLabel Down"));
        auto* ok = Child<QPushButton>(d, "Command1");
        QCOMPARE(ok->text(), QStringLiteral("O K"));
        QVERIFY(ok->isDefault());
        QCOMPARE(d.font().family(), QStringLiteral("宋体"));
        QCOMPARE(d.font().pointSizeF(), 12.0);
        // Read from a child as well as from the dialog, because a child widget can override the
        // font it inherits.
        QCOMPARE(Child<QLineEdit>(d, "Text2")->font().pointSizeF(), 12.0);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(LayoutFaults(d), QStringList());
    }

    void okAndEnterAcceptWithTheTextAsTyped()
    {
        FrmNodeLabel d;
        d.setText(QStringLiteral("old"));
        QWidget* focused = nullptr;
        int result = RunDialog(
            d,
            [&] {
                auto* box = Child<QLineEdit>(d, "Text1");
                // With the old text selected, typing replaces it. Otherwise the new characters
                // would join "old" and the exact comparison below would fail.
                box->selectAll();
                QTest::keyClicks(box, QStringLiteral("  A b "));
                QTest::mouseClick(Child<QPushButton>(d, "Command1"), Qt::LeftButton);
            },
            &focused);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(focused, Child<QLineEdit>(d, "Text1"));
        QCOMPARE(d.text(), QStringLiteral("  A b "));

        // Shown again: the same instance, accepted by Enter.
        d.setText(QStringLiteral("x"));
        // Nothing is typed this time, so "x" can only come from the setText() before this showing,
        // not from the text accepted earlier.
        result =
            RunDialog(d, [&] { QTest::keyClick(Child<QLineEdit>(d, "Text1"), Qt::Key_Return); });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(d.text(), QStringLiteral("x"));
    }

    void closingByTheFrameRejects()
    {
        frmLinelabel d;
        d.setText(QStringLiteral("12"));
        const int result = RunDialog(d, [&] {
            QTest::keyClicks(Child<QLineEdit>(d, "Text1"), QStringLiteral("3"));
            d.close();
        });
        QCOMPARE(result, int(QDialog::Rejected));
    }

    void onlyTheFirstLineBoxCarriesTheLabelTheSecondKeepsItsText()
    {
        frmLinelabel d;
        d.setText(QStringLiteral("5"));
        QWidget* focused = nullptr;
        RunDialog(
            d,
            [&] {
                // Typing goes to the second box only, so text() must still be the "5" that
                // setText() put in the first one.
                QTest::keyClicks(Child<QLineEdit>(d, "Text2"), QStringLiteral("down"));
                QTest::mouseClick(Child<QPushButton>(d, "Command1"), Qt::LeftButton);
            },
            &focused);
        QCOMPARE(focused, Child<QLineEdit>(d, "Text1"));
        QCOMPARE(d.text(), QStringLiteral("5"));
        d.setText(QStringLiteral("6"));
        // The second showing proves that setText() replaces only the first box: text() becomes "6"
        // while "down" survives from the earlier showing.
        RunDialog(d, [&] { QTest::mouseClick(Child<QPushButton>(d, "Command1"), Qt::LeftButton); });
        QCOMPARE(d.text(), QStringLiteral("6"));
        QCOMPARE(Child<QLineEdit>(d, "Text2")->text(), QStringLiteral("down"));
    }
};

QTEST_MAIN(TestLabelDialogs)
#include "test_label_dialogs.moc"
