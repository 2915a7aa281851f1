#pragma once

#include "workspace/Prompts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The shortest-path dialog: two label boxes, OK and Cancel, no Enter or Esc binding. OK hands
// both texts to onOk and closes the dialog (accepted) only when onOk returns true; Cancel and
// the close box reject it.
class FrmShortPath : public QDialog
{
    Q_OBJECT
public:
    explicit FrmShortPath(const Prompts::ShortPathOk& onOk, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Prompts::ShortPathOk onOk_;
};
