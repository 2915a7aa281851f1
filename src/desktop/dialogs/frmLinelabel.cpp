#include "dialogs/frmLinelabel.h"

#include "dialogs/LabelDialogFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLinelabel::frmLinelabel(QWidget* parent)
    : QDialog(parent, kLabelDialogFlags),
      Label1(new QLabel(QStringLiteral("LineLabel Up"), this)),
      Text1(new QLineEdit(this)),
      Label2(new QLabel(QStringLiteral("LineLabel Down"), this)),
      Text2(new QLineEdit(this)),
      Command1(new QPushButton(QStringLiteral("O K"), this))
{
    SetUpLabelDialog(*this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Command1->setObjectName(QStringLiteral("Command1"));

    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSizeF(12);
    setFont(dialogFont);

    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Command1, 2, 0, 1, 2, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    Text1->setMinimumWidth(200);
}

void frmLinelabel::setText(const QString& text) { Text1->setText(text); }

QString frmLinelabel::text() const { return Text1->text(); }

void frmLinelabel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Text1->setFocus(Qt::OtherFocusReason);
}
