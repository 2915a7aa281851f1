/*
 * Asks for the labels of a route's two ends and lets the caller's handler judge them. OK passes
 * both texts on and accepts the dialog only when the handler returns true, so refused labels stay
 * in the boxes for another try. Enter and Esc are disabled in two places: the buttons give up
 * their default role, and the key handler swallows the keys.
 */
#include "dialogs/FrmShortPath.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmShortPath::FrmShortPath(const Prompts::ShortPathOk& onOk, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      onOk_(onOk)
{
    setWindowTitle(QStringLiteral("ShortPath"));
    setModal(true);

    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPointSize(12);
    Label1 = new QLabel(QStringLiteral("起始结点"), this);
    Label2 = new QLabel(QStringLiteral("终止结点"), this);
    Label1->setFont(captionFont);
    Label2->setFont(captionFont);
    Text1 = new QLineEdit(this);
    Text2 = new QLineEdit(this);
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {Command1, Command2}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, which would let Enter
        // press one of them.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // Keeps the dialog at the layout's size hint, so it fits its captions and font and cannot be
    // resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, [this] {
        // An empty handler counts as a refusal: OK then leaves the dialog open.
        if (onOk_ && onOk_(Text1->text(), Text2->text()))
            accept();
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmShortPath::keyPressEvent(QKeyEvent* event)
{
    // Neither Enter nor Esc does anything here; only the buttons and the close box end it.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning without calling the base class matters here, since QDialog would reject on Esc
        // and click a default button on Enter.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
