#include "window/QtPrompts.h"

#include "dialogs/FrmShortPath.h"
#include "dialogs/FrmNodeLabel.h"
#include "dialogs/frmLinelabel.h"
#include "dialogs/FormNew.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kAppTitle = QStringLiteral("Vectrana");

QString TitleOr(const QString& title) { return title.isEmpty() ? kAppTitle : title; }

// Fills the label dialog, shows it and reads it back; nullopt when it was not confirmed.
template <class Dialog>
std::optional<QString> AskLabel(QPointer<Dialog>& dialog, QWidget* parent, const QString& current)
{
    if (!dialog)
        dialog = new Dialog(parent);
    dialog->setText(current);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->text();
}

} // namespace

QString QtFileFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        // Qt reads the patterns from the parentheses; add them when the description lacks them.
        if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void QtPrompts::ShowMessage(const QString& text, MessageIcon icon, const QString& title)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                    TitleOr(title), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtPrompts::AskYesNo(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, TitleOr(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent_);
    return box.exec() == QMessageBox::Yes;
}

QtPrompts::~QtPrompts()
{
    delete nodeLabel_.data();
    delete lineLabel_.data();
}

std::optional<QString> QtPrompts::AskNodeLabel(const QString& current)
{
    return AskLabel(nodeLabel_, parent_, current);
}

std::optional<QString> QtPrompts::AskLineLabel(const QString& current)
{
    return AskLabel(lineLabel_, parent_, current);
}

QString QtPrompts::AskOpenFile(const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent_, QString(), folder, QtFileFilter(filter));
}

QString QtPrompts::AskSaveFile(const QString& filter, const QString& folder)
{
    // The returned path is used as it is: no suffix added, an existing file replaced unasked.
    return QFileDialog::getSaveFileName(parent_, QString(), folder, QtFileFilter(filter),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

bool QtPrompts::RunNewDialog(const QStringList& templates, const NewDialogOk& onOk)
{
    FormNew dialog(templates, onOk, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::RunShortPathDialog(const ShortPathOk& onOk)
{
    FrmShortPath dialog(onOk, parent_);
    return dialog.exec() == QDialog::Accepted;
}
