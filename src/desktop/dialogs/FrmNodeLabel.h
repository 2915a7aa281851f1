#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The node label dialog. The caller fills the box, runs exec() and reads the box back: exec()
// returns Accepted only for the "O  K" button (or Enter); closing by the frame or Escape
// rejects, and the caller keeps the old label. Keep one instance and show it again.
class FrmNodeLabel : public QDialog {
    Q_OBJECT
public:
    explicit FrmNodeLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command1;
};
