#pragma once

// Scripted stand-ins for the program's dialogs and main window. Every prompt takes its answer
// from a queue the test fills; a prompt asked with its queue empty is one nobody expected, and
// it fails the test when the fake goes away (or at checkScripted()). Everything asked is
// recorded.

#include "workspace/Prompts.h"
#include "workspace/Shell.h"

#include <QList>
#include <QMap>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct ShownMessage {
    QString text;
    MessageIcon icon;
    QString title;
    bool operator==(const ShownMessage&) const = default;
};

class FakePrompts : public Prompts
{
public:
    // The OK presses of one showing of a dialog with OK, in order (the two boxes' texts, or a
    // name and a template); when they run out with the dialog still open, it is cancelled.
    using Presses = std::vector<std::pair<QString, QString>>;
    // As a template of a New press: the first template the dialog offers, as it selects it.
    static inline const QString kFirstTemplate = QStringLiteral("<first>");

    FakePrompts() = default;
    FakePrompts(const FakePrompts&) = delete;
    FakePrompts& operator=(const FakePrompts&) = delete;
    ~FakePrompts() override;

    // Scripts, one entry per prompt. An empty path answers a file dialog with Cancel, nullopt
    // a label dialog with its frame.
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<QString>> labelAnswers;
    std::deque<QString> openFiles, saveFiles;
    std::deque<Presses> newDialogs, shortPathDialogs;
    // Long work runs at once on the test's thread. For each run, the step at which the user
    // presses Cancel (none scripted: it runs to its end); the labels it showed.
    std::deque<std::optional<qint64>> cancelAt;
    QStringList longWorkLabels;
    int cancelPresses = 0;
    // Runs as the New dialog comes up, before any press.
    std::function<void()> onNewDialog;

    // Records.
    QList<ShownMessage> messages;
    QStringList questions;     // the yes-or-no questions asked
    QStringList labelCurrents; // what each label dialog started with
    QStringList fileDialogs;   // "open|filter|folder", "save|filter|folder"
    QList<QStringList> offeredTemplates;
    Presses newPressesMade; // every OK press of the New dialog
    int newDialogShowings = 0;
    int shortPathShowings = 0;
    QStringList unscripted; // prompts asked with nothing scripted

    // Fails the running test for every unscripted prompt so far, and forgets them.
    void checkScripted();

    void showMessage(const QString& text, MessageIcon icon, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    std::optional<QString> askNodeLabel(const QString& current) override;
    std::optional<QString> askLineLabel(const QString& current) override;
    QString askOpenFile(const QString& filter, const QString& folder) override;
    QString askSaveFile(const QString& filter, const QString& folder) override;
    bool runNewDialog(const QStringList& templates, const NewDialogOk& onOk) override;
    bool runShortPathDialog(const ShortPathOk& onOk) override;

    void runLongWork(const QString& label, const QString& steps, qint64 total,
                     const LongWork& work) override
    {
        longWorkLabels << label + QLatin1Char('\n') + steps.arg(0).arg(total);
        std::optional<qint64> at;
        if (!cancelAt.empty()) {
            at = cancelAt.front();
            cancelAt.pop_front();
        }
        bool cancelled = false;
        work([&](qint64 done) {
            if (at && done >= *at && !cancelled) {
                cancelled = true;
                ++cancelPresses;
            }
            return !cancelled;
        });
    }

private:
    std::optional<QString> takeLabel(const QString& prompt);
    template <typename T> T take(std::deque<T>& queue, const QString& prompt, T answer)
    {
        if (queue.empty()) {
            unscripted << prompt;
            return answer;
        }
        answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

class FakeShell : public Shell
{
public:
    QString caption;
    QMap<int, QString> status;
    QMap<MenuItem, bool> menus;
    int statusWrites = 0;

    void setCaption(const QString& text) override { caption = text; }
    void setStatusText(StatusPanel panel, const QString& text) override
    {
        status[panel] = text;
        ++statusWrites;
    }
    void setMenuEnabled(MenuItem item, bool enabled) override { menus[item] = enabled; }
};
