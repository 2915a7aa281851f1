#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The line label dialog. Only the first box ("LineLabel Up") carries the label: setText and
// text() reach it. The second box is never filled or read, so what the user types there stays
// for as long as the instance lives. exec() returns Accepted only for the "O K" button (or
// Enter); closing by the frame or Escape rejects. Keep one instance and show it again.
class frmLinelabel : public QDialog {
    Q_OBJECT
public:
    explicit frmLinelabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;
    QPushButton* Command1;
};
