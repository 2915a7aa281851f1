#pragma once

#include <QDialog>

class QPushButton;

// The about box: one button that closes it.
class Frmabout : public QDialog
{
    Q_OBJECT

public:
    explicit Frmabout(QWidget* parent = nullptr);

private:
    QPushButton* Command1;
};
