#include "dialogs/FrmNodeLabel.h"

#include "dialogs/LabelDialogFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmNodeLabel::FrmNodeLabel(QWidget* parent)
    : QDialog(parent, kLabelDialogFlags),
      Label1(new QLabel(QStringLiteral("NodeLabel"), this)),
      Text1(new QLineEdit(this)),
      Command1(new QPushButton(QStringLiteral("O  K"), this))
{
    SetUpLabelDialog(*this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1->setObjectName(QStringLiteral("Command1"));

    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(14.25);
    Label1->setFont(boxFont);
    Text1->setFont(boxFont);

    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Command1, 1, 0, 1, 2, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    Text1->setMinimumWidth(200);
}

void FrmNodeLabel::setText(const QString& text) { Text1->setText(text); }

QString FrmNodeLabel::text() const { return Text1->text(); }

void FrmNodeLabel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Text1->setFocus(Qt::OtherFocusReason);
}
