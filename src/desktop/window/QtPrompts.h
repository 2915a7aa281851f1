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

    void showMessage(const QString& text, MessageIcon icon, const QString& title = {}) override;
    bool askYesNo(const QString& text, const QString& title = {}) override;
    std::optional<QString> askNodeLabel(const QString& current) override;
    std::optional<QString> askLineLabel(const QString& current) override;
    QString askOpenFile(const QString& filter, const QString& folder) override;
    QString askSaveFile(const QString& filter, const QString& folder) override;
    bool runNewDialog(const QStringList& templates, const NewDialogOk& onOk) override;
    bool runShortPathDialog(const ShortPathOk& onOk) override;
    void runLongWork(const QString& label, const QString& steps, qint64 total,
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
