/*
 * Builds a fixed-size window whose single button ends the dialog through accept(); the button is a
 * child of the dialog, which deletes it.
 */
#include "dialogs/Frmabout.h"

#include <QPushButton>

Frmabout::Frmabout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frmabout"));
    setWindowTitle(QStringLiteral("Vectrana"));
    setFixedSize(289, 183);

    Command1 = new QPushButton(QStringLiteral("O  K"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(64, 144, 129, 25);
    Command1->setFont(QFont(QStringLiteral("Verdana"), 9));
    // An exec() caller therefore gets Accepted from the button.
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}
