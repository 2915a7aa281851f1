// The loader finds a module beside the executable, hands over its table, and refuses a module it
// cannot use (absent, of another build, of another version of its table) with a sentence that
// names the module, what it needs and the Debian package; a problem nobody could tell is kept
// for the front end.
#include "loader/ModuleLoader.h"

#include <QtTest>

namespace
{

struct TestModuleTable : ModuleHeader {
    int (*answer)();
};

ModuleSpec Wanted(const char* name, uint32_t version = 1)
{
    return {name, "answers tests", "nothing", "Debian package libnothing0", version};
}

} // namespace

class TestModuleLoader : public QObject
{
    Q_OBJECT

private slots:
    void loadsModuleOfThisBuild()
    {
        QString problem = QStringLiteral("unchanged?");
        const auto* table = LoadModuleTable<TestModuleTable>(Wanted("test-this-build"), problem);
        QVERIFY2(table, qPrintable(problem));
        QCOMPARE(table->answer(), 42);
        QVERIFY(problem.isEmpty());
        // Loaded once: the same table again.
        QCOMPARE(LoadModuleTable<TestModuleTable>(Wanted("test-this-build")), table);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("version");
        QTest::addColumn<QString>("why");
        QTest::newRow("absent") << "test-absent" << 1U << "vectrana-test-absent.so is not in \"";
        QTest::newRow("other build") << "test-other-build" << 1U << "is from another build";
        QTest::newRow("other version") << "test-this-build-v2" << 2U << "is from another build";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(uint, version);
        QFETCH(QString, why);
        const QByteArray bytes = name.toLatin1();
        QString problem;
        QVERIFY(!LoadModule(Wanted(bytes.constData(), version), problem));
        QVERIFY2(problem.startsWith(QStringLiteral("The %1 module cannot be loaded: ").arg(name)),
                 qPrintable(problem));
        QVERIFY2(problem.contains(why), qPrintable(problem));
        QVERIFY2(problem.endsWith(QStringLiteral(
                     "It answers tests through nothing (Debian package libnothing0).")),
                 qPrintable(problem));
        QVERIFY(ModuleMissing());
        // The caller took the problem on: nothing is left untold of it.
        QVERIFY(!UntoldModuleProblems().contains(problem));
    }

    // A problem nobody could pass on is kept, once, until the front end tells it.
    void untoldProblemsAreKept()
    {
        QVERIFY(!LoadModule(Wanted("test-untold")));
        QVERIFY(!LoadModule(Wanted("test-untold")));
        const QStringList untold = UntoldModuleProblems();
        QCOMPARE(untold.size(), 1);
        QVERIFY(untold[0].startsWith(QStringLiteral("The test-untold module cannot be loaded")));
        // Told later by a caller that can: no longer untold.
        QString problem;
        QVERIFY(!LoadModule(Wanted("test-untold"), problem));
        QCOMPARE(problem, untold[0]);
        QVERIFY(UntoldModuleProblems().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModuleLoader)
#include "test_module_loader.moc"
