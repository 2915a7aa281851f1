#pragma once

#include <QDialog>

class QLabel;

// The start-up window: no caption, closed by any key or a click on its free area.
class frmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* Label1;
    QLabel* Label2;
};
