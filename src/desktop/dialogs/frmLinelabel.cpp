/*
 * Fills the shared frame with two rows and the button; Text1 is added first, which makes it the
 * box that setText and text use.
 */
#include "dialogs/frmLinelabel.h"

frmLinelabel::frmLinelabel(QWidget* parent) : LabelDialogFrame(parent)
{
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSizeF(12);
    setFont(dialogFont);

    addCaption(QStringLiteral("LineLabel Up"), QStringLiteral("Label1"));
    addBox(QStringLiteral("Text1"));
    addCaption(QStringLiteral("LineLabel Down"), QStringLiteral("Label2"));
    addBox(QStringLiteral("Text2"));
    addOkButton(QStringLiteral("O K"));
}
