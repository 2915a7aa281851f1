/*
 * Answers each dialog call from the front of that dialog's queue and logs the call. When a queue
 * is empty, the call still returns, with a cancel-like answer, and its name goes into unscripted,
 * so the code under test runs on and the failure surfaces later, in checkScripted() or the
 * destructor.
 */
#include "support/FakePrompts.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>

FakePrompts::~FakePrompts()
{
    if (unscripted.isEmpty())
        return;
    // A failure can only be charged to a test function that is still running, as when the fake is
    // a local of that function.
    if (QTest::currentTestFunction()) {
        checkScripted();
        return;
    }
    // Gone after the last test function: nothing left to mark failed, so end the run.
    std::fprintf(stderr, "unscripted prompts: %s\n",
                 qPrintable(unscripted.join(QStringLiteral("; "))));
    std::abort();
}

void FakePrompts::checkScripted()
{
    // Emptying the list first keeps the destructor from reporting the same prompts again after an
    // explicit call.
    const QStringList asked = std::exchange(unscripted, {});
    for (const QString& prompt : asked)
        QTest::qFail(qPrintable(QStringLiteral("a prompt nobody scripted: ") + prompt), __FILE__,
                     __LINE__);
}

void FakePrompts::showMessage(const QString& text, MessageIcon icon, const QString& title)
{
    messages.append({text, icon, title});
}

bool FakePrompts::askYesNo(const QString& text, const QString&)
{
    questions << text;
    return take(yesNoAnswers, QStringLiteral("yes or no: ") + text, false);
}

std::optional<QString> FakePrompts::askNodeLabel(const QString& current)
{
    labelCurrents << current;
    return takeLabel(QStringLiteral("node label"));
}

std::optional<QString> FakePrompts::askLineLabel(const QString& current)
{
    labelCurrents << current;
    return takeLabel(QStringLiteral("line label"));
}

std::optional<QString> FakePrompts::takeLabel(const QString& prompt)
{
    if (labelAnswers.empty()) {
        unscripted << prompt;
        return std::nullopt;
    }
    // A scripted nullopt returns the same value as an empty queue, but it uses up its entry and is
    // not counted as unscripted.
    if (!labelAnswers.front().has_value()) {
        labelAnswers.pop_front();
        return std::nullopt;
    }
    const QString text = *labelAnswers.front();
    labelAnswers.pop_front();
    return text;
}

QString FakePrompts::askOpenFile(const QString& filter, const QString& folder)
{
    fileDialogs << QStringLiteral("open|") + filter + QLatin1Char('|') + folder;
    return take(openFiles, QStringLiteral("open file"), QString());
}

QString FakePrompts::askSaveFile(const QString& filter, const QString& folder)
{
    fileDialogs << QStringLiteral("save|") + filter + QLatin1Char('|') + folder;
    return take(saveFiles, QStringLiteral("save file"), QString());
}

bool FakePrompts::runNewDialog(const QStringList& templates, const NewDialogOk& onOk)
{
    ++newDialogShowings;
    offeredTemplates << templates;
    // The hook runs before the queue is read, so it can still script this very showing.
    if (onNewDialog)
        onNewDialog();
    for (auto [name, templateFile] : take(newDialogs, QStringLiteral("New dialog"), Presses{})) {
        // With no templates offered, value(0) gives an empty string rather than failing.
        if (templateFile == kFirstTemplate)
            templateFile = templates.value(0);
        newPressesMade.push_back({name, templateFile});
        if (onOk(name, templateFile))
            return true;
    }
    return false;
}

bool FakePrompts::runShortPathDialog(const ShortPathOk& onOk)
{
    ++shortPathShowings;
    // One showing takes its whole entry: presses left after an accepted one are dropped, not kept
    // for the next showing.
    for (const auto& [start, end] :
         take(shortPathDialogs, QStringLiteral("shortest-path dialog"), Presses{}))
        if (onOk(start, end))
            return true;
    return false;
}
