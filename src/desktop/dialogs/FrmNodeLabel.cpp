#include "dialogs/FrmNodeLabel.h"

#include <QLabel>
#include <QLineEdit>

FrmNodeLabel::FrmNodeLabel(QWidget* parent) : LabelDialogFrame(parent)
{
    QLabel* Label1 = addCaption(QStringLiteral("NodeLabel"), QStringLiteral("Label1"));
    QLineEdit* Text1 = addBox(QStringLiteral("Text1"));
    addOkButton(QStringLiteral("O  K"));

    // The caption and the box are in the larger face; the button keeps the dialog's.
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(14.25);
    Label1->setFont(boxFont);
    Text1->setFont(boxFont);
}
