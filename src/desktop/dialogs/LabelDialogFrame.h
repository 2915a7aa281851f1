#pragma once

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The frame both label dialogs share: a fixed dialog border with a close box and no minimise
// or maximise buttons, the caption "Vectrana", modal over its parent; rows of a caption and a
// box, then the OK button centred below. The first box carries the label: the caller fills it
// with setText, runs exec() and reads it back with text(). exec() returns Accepted only for the
// OK button (or Enter); closing by the frame or Escape rejects. The first box has the focus
// whenever the dialog shows.
class LabelDialogFrame : public QDialog
{
    Q_OBJECT
public:
    void setText(const QString& text);
    QString text() const;

protected:
    explicit LabelDialogFrame(QWidget* parent);

    // Rows in the order they are added, which is also the order of the focus chain.
    QLabel* addCaption(const QString& caption, const QString& name);
    QLineEdit* addBox(const QString& name);
    // The OK button goes last; the dialog is complete after it.
    QPushButton* addOkButton(const QString& caption);

    void showEvent(QShowEvent* event) override;

private:
    QGridLayout* grid_;
    QLineEdit* firstBox_ = nullptr;
    int rows_ = 0;
};
