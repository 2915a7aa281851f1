#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

enum class MessageIcon { None, Critical };

// Every question the program asks the user goes through here: real dialogs in the program,
// a scripted fake in tests. Commands never open a dialog themselves.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // An empty title shows the application's title.
    virtual void showMessage(const QString& text, MessageIcon icon, const QString& title = {}) = 0;
    // Yes and No buttons, no icon. True for Yes.
    virtual bool askYesNo(const QString& text, const QString& title = {}) = 0;

    // The label dialogs: the box starts with current; nullopt when closed by the frame.
    virtual std::optional<QString> askNodeLabel(const QString& current) = 0;
    virtual std::optional<QString> askLineLabel(const QString& current) = 0;

    // File dialogs with a filter ("xy图形文件(*.xy)|*.xy") and an initial folder; empty on cancel.
    virtual QString askOpenFile(const QString& filter, const QString& folder) = 0;
    virtual QString askSaveFile(const QString& filter, const QString& folder) = 0;

    // The New dialog. onOk runs at every press of its OK button with the name box's text and the
    // selected template (empty when none); the dialog closes when it returns true. Returns true
    // when it closed that way, false for its cancel button or its frame.
    using NewDialogOk = std::function<bool(const QString& name, const QString& templateFile)>;
    virtual bool runNewDialog(const QStringList& templates, const NewDialogOk& onOk) = 0;

    // The shortest-path dialog, both boxes empty; onOk as above with the two boxes' texts.
    using ShortPathOk = std::function<bool(const QString& start, const QString& end)>;
    virtual bool runShortPathDialog(const ShortPathOk& onOk) = 0;

    // Work that takes a while (writing a large file), run off the UI thread: the window keeps
    // painting, and no command can start until it has ended. The work calls progress(done), done
    // of total steps, now and then; progress returns false once the user has cancelled, and the
    // work then stops soon. Once the work takes longer than a moment a progress dialog shows
    // label, then steps with its %1 and %2 replaced by done and total ("%1 of %2 rows written"),
    // and a Cancel button. Returns when the work has returned.
    using Progress = std::function<bool(qint64 done)>;
    using LongWork = std::function<void(const Progress& progress)>;
    virtual void runLongWork(const QString& label, const QString& steps, qint64 total,
                             const LongWork& work) = 0;
};
