#pragma once

// Scripted stand-ins for the program's dialogs and main window: they answer from queues filled
// by the test and record everything they were asked.

#include "workspace/Prompts.h"
#include "workspace/Shell.h"

#include <QList>
#include <QMap>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>

struct ShownMessage {
    QString text;
    MessageIcon icon;
    QString title;
    bool operator==(const ShownMessage&) const = default;
};

class FakePrompts : public Prompts {
public:
    // One scripted showing of a dialog with OK: the OK presses in order (each pair of texts, or
    // a name and a template), then the dialog is cancelled unless an OK closed it.
    using Presses = std::vector<std::pair<QString, QString>>;

    QList<ShownMessage> messages;
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<QString>> labelAnswers;
    QStringList labelCurrents;  // what each label dialog started with
    std::deque<QString> openFiles, saveFiles;
    std::deque<Presses> newDialogs, shortPathDialogs;
    int shortPathShowings = 0;
    int newDialogShowings = 0;
    // Long work runs at once on the test's thread. For each run, the step at which the user
    // presses Cancel (none scripted: it runs to its end); the labels it showed.
    std::deque<std::optional<qint64>> cancelAt;
    QStringList longWorkLabels;
    int cancelPresses = 0;

    void ShowMessage(const QString& text, MessageIcon icon, const QString& title) override
    {
        messages.append({text, icon, title});
    }
    bool AskYesNo(const QString& text, const QString& title) override
    {
        messages.append({text, MessageIcon::None, title});
        return take(yesNoAnswers, false);
    }
    std::optional<QString> AskNodeLabel(const QString& current) override
    {
        labelCurrents << current;
        return take(labelAnswers, std::optional<QString>());
    }
    std::optional<QString> AskLineLabel(const QString& current) override
    {
        labelCurrents << current;
        return take(labelAnswers, std::optional<QString>());
    }
    QString AskOpenFile(const QString&, const QString&) override { return take(openFiles, QString()); }
    QString AskSaveFile(const QString&, const QString&) override { return take(saveFiles, QString()); }
    bool RunNewDialog(const QStringList&, const NewDialogOk& onOk) override
    {
        ++newDialogShowings;
        return run(newDialogs, onOk);
    }
    bool RunShortPathDialog(const ShortPathOk& onOk) override
    {
        ++shortPathShowings;
        return run(shortPathDialogs, onOk);
    }

    void RunLongWork(const QString& label, const QString& steps, qint64 total,
                     const LongWork& work) override
    {
        longWorkLabels << label + QLatin1Char('\n') + steps.arg(0).arg(total);
        const std::optional<qint64> at = take(cancelAt, std::optional<qint64>());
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
    template <typename T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        // Moved straight into the result: a local copy makes GCC 12 warn, wrongly, that a queued
        // optional text may be uninitialised.
        const auto pop = qScopeGuard([&] { queue.pop_front(); });
        return std::move(queue.front());
    }
    template <typename Ok>
    static bool run(std::deque<Presses>& script, const Ok& onOk)
    {
        const Presses presses = take(script, Presses{});
        for (const auto& [first, second] : presses)
            if (onOk(first, second))
                return true;
        return false;
    }
};

class FakeShell : public Shell {
public:
    QString caption;
    QMap<int, QString> status;
    QMap<MenuItem, bool> menus;
    int statusWrites = 0;

    void SetCaption(const QString& text) override { caption = text; }
    void SetStatusText(StatusPanel panel, const QString& text) override
    {
        status[panel] = text;
        ++statusWrites;
    }
    void SetMenuEnabled(MenuItem item, bool enabled) override { menus[item] = enabled; }
};
