/*
 * Lays out a two-column grid row by row for the derived dialogs. A caption goes into column 0 of
 * the current row, and the box added after it fills column 1 and closes the row. The first box
 * becomes the one that setText, text and showEvent use, so a derived constructor must add a box
 * before any of them runs.
 */
#include "dialogs/LabelDialogFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LabelDialogFrame::LabelDialogFrame(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      grid_(new QGridLayout(this))
{
    setWindowTitle(QStringLiteral("Vectrana"));
    setModal(true);
    setSizeGripEnabled(false);
    // The layout holds the window at its size hint, so the size follows the rows added later.
    grid_->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel* LabelDialogFrame::addCaption(const QString& caption, const QString& name)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    // rows_ is not advanced here, so the next box lands beside this caption.
    grid_->addWidget(label, rows_, 0);
    return label;
}

QLineEdit* LabelDialogFrame::addBox(const QString& name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    grid_->addWidget(box, rows_++, 1);
    if (!firstBox_) {
        firstBox_ = box;
        box->setMinimumWidth(200);
    }
    return box;
}

QPushButton* LabelDialogFrame::addOkButton(const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("Command1"));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    grid_->addWidget(button, rows_++, 0, 1, 2, Qt::AlignHCenter);
    return button;
}

void LabelDialogFrame::setText(const QString& text) { firstBox_->setText(text); }

QString LabelDialogFrame::text() const { return firstBox_->text(); }

void LabelDialogFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    firstBox_->setFocus(Qt::OtherFocusReason);
}
