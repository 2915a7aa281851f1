#pragma once

#include "workspace/Prompts.h"

#include <QPointer>

class FrmNodeLabel;
class frmLinelabel;
class QWidget;
class QFont;
class QString;

// The least width of a message box titled title, so that its title bar shows the title whole.
int MessageBoxMinimumWidth(const QString& title, const QFont& font);

// The prompts as real modal Qt dialogs over the main window.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    ~QtPrompts() override;
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void ShowMessage(const QString& text, MessageIcon icon, const QString& title = {}) override;
    bool AskYesNo(const QString& text, const QString& title = {}) override;
    std::optional<QString> AskNodeLabel(const QString& current) override;
    std::optional<QString> AskLineLabel(const QString& current) override;
    QString AskOpenFile(const QString& filter, const QString& folder) override;
    QString AskSaveFile(const QString& filter, const QString& folder) override;
    bool RunNewDialog(const QStringList& templates, const NewDialogOk& onOk) override;
    bool RunShortPathDialog(const ShortPathOk& onOk) override;
    void RunLongWork(const QString& label, const QString& steps, qint64 total,
                     const LongWork& work) override;

private:
    QWidget* parent_;
    // One instance of each label dialog for the whole run, as what the user leaves in them
    // stays; owned by the parent window once there is one.
    QPointer<FrmNodeLabel> nodeLabel_;
    QPointer<frmLinelabel> lineLabel_;
};

// "xy图形文件(*.xy)|*.xy" (description|pattern pairs) as a Qt file dialog filter.
QString QtFileFilter(const QString& pairs);
