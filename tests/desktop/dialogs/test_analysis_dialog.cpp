// The shortest-path dialog as the user meets it.

#include "dialogs/FrmShortPath.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Each test builds its own dialog around a callback taking both box texts; the bool it returns
// decides whether OK closes the dialog. The callbacks record or count their runs, so a test can
// also prove that the callback did not run.
class TestAnalysisDialog : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndTexts()
    {
        FrmShortPath dialog([](const QString&, const QString&) { return false; });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ShortPath"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("起始结点"));
        QCOMPARE(dialog.Label2->text(), QStringLiteral("终止结点"));
        for (QLabel* label : {dialog.Label1, dialog.Label2}) {
            QCOMPARE(label->font().family(), QStringLiteral("宋体"));
            QCOMPARE(label->font().pointSize(), 12);
        }
        QVERIFY(dialog.Text1->text().isEmpty());
        QVERIFY(dialog.Text2->text().isEmpty());
        QCOMPARE(dialog.Command1->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.Command2->text(), QStringLiteral("Cancel"));
        for (QPushButton* button : {dialog.Command1, dialog.Command2}) {
            // QDialog hands Enter in a line edit to a default or auto-default button. Both
            // properties must stay off on both buttons, or the Enter row of keysAndCancel would
            // run one of them.
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->isDefault());
        }
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(LayoutFaults(dialog), QStringList());
    }

    void okRunsUntilAccepted()
    {
        QList<QPair<QString, QString>> asked;
        bool answer = false;
        // The captures are by reference, so changing answer between two clicks changes what the
        // same open dialog is told.
        FrmShortPath dialog([&](const QString& a, const QString& b) {
            asked.append({a, b});
            return answer;
        });
        dialog.show();
        QTest::keyClicks(dialog.Text1, QStringLiteral(" A "));
        QTest::keyClicks(dialog.Text2, QStringLiteral("B"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        // A false answer leaves the dialog open with the typed text intact, so the user can
        // correct it and press OK again.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Text1->text(), QStringLiteral(" A "));
        answer = true;
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(asked.size(), 2);
        // The second run gets " A " with both spaces: the dialog passes the text on untrimmed.
        QCOMPARE(asked[1], (QPair<QString, QString>{" A ", "B"}));
    }

    void keysAndCancel_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in a box") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void keysAndCancel()
    {
        QFETCH(int, key);
        int calls = 0;
        // Counts the run and returns true, so an unwanted OK would both raise calls and close the
        // dialog.
        FrmShortPath dialog([&](const QString&, const QString&) { return ++calls > 0; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Text1->setFocus();
        // The key goes to the focused box first and then to the dialog itself, so neither route
        // may close the window or reach the callback.
        QTest::keyClick(dialog.Text1, Qt::Key(key));
        QTest::keyClick(&dialog, Qt::Key(key));
        QVERIFY(dialog.isVisible());
        QCOMPARE(calls, 0);
        QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(calls, 0);
    }

    // The close box ends the modal showing as Cancel does: hidden, rejected, no OK run.
    void closeBoxRejects()
    {
        int calls = 0;
        FrmShortPath dialog([&](const QString&, const QString&) { return ++calls > 0; });
        bool hiddenByTheBox = false;
        // The driver has to exist before exec(), which blocks until the dialog closes; its
        // callback works the dialog in the meantime.
        ModalDriver<FrmShortPath> driver([&](FrmShortPath& shown) {
            QTest::keyClicks(shown.Text1, QStringLiteral("A"));
            QTest::keyClicks(shown.Text2, QStringLiteral("B"));
            shown.close(); // what the frame's close box sends
            // Read inside the callback because after exec() returns the dialog is hidden whatever
            // ended it.
            hiddenByTheBox = !shown.isVisible();
        });
        const int result = dialog.exec();
        QVERIFY2(driver.failure().isEmpty(), qPrintable(driver.failure()));
        QVERIFY(hiddenByTheBox);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestAnalysisDialog)
#include "test_analysis_dialog.moc"
