#pragma once

#include "workspace/Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

// Answers from a script and records what was asked. The New dialog presses OK once per
// scripted press (name, template); when the presses run out with the dialog still open, it
// ends as closed by its frame (or by its cancel button: both return false).
class FakePrompts : public Prompts {
public:
    struct Message {
        QString text;
        MessageIcon icon;
    };
    struct NewPress {
        QString name;
        QString templateFile;  // "<first>" picks the first template offered, as the dialog does
    };

    // Scripts.
    std::deque<bool> yesNo;
    std::deque<QString> openFiles;
    std::deque<QString> saveFiles;
    std::deque<NewPress> newPresses;

    // Records.
    QList<Message> messages;
    QStringList questions;
    QList<QStringList> offeredTemplates;
    QStringList fileDialogs;  // "open|filter|folder"
    int unexpected = 0;

    void ShowMessage(const QString& text, MessageIcon icon, const QString& = {}) override
    {
        messages.append({text, icon});
    }
    bool AskYesNo(const QString& text, const QString& = {}) override
    {
        questions << text;
        return pop(yesNo, false);
    }
    std::optional<QString> AskNodeLabel(const QString&) override { return unexpectedCall(); }
    std::optional<QString> AskLineLabel(const QString&) override { return unexpectedCall(); }
    QString AskOpenFile(const QString& filter, const QString& folder) override
    {
        fileDialogs << QStringLiteral("open|") + filter + QLatin1Char('|') + folder;
        return pop(openFiles, QString());
    }
    QString AskSaveFile(const QString& filter, const QString& folder) override
    {
        fileDialogs << QStringLiteral("save|") + filter + QLatin1Char('|') + folder;
        return pop(saveFiles, QString());
    }
    bool RunNewDialog(const QStringList& templates, const NewDialogOk& onOk) override
    {
        offeredTemplates << templates;
        while (!newPresses.empty()) {
            NewPress press = newPresses.front();
            newPresses.pop_front();
            if (press.templateFile == QLatin1String("<first>"))
                press.templateFile = templates.value(0);
            if (onOk(press.name, press.templateFile)) {
                newPresses.clear();
                return true;
            }
        }
        return false;
    }
    bool RunShortPathDialog(const ShortPathOk&) override
    {
        ++unexpected;
        return false;
    }
    // Long work runs at once, to its end.
    void RunLongWork(const QString&, const QString&, qint64, const LongWork& work) override
    {
        work([](qint64) { return true; });
    }

private:
    template <class T> T pop(std::deque<T>& queue, T fallback)
    {
        if (queue.empty()) {
            ++unexpected;
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
    std::optional<QString> unexpectedCall()
    {
        ++unexpected;
        return std::nullopt;
    }
};
