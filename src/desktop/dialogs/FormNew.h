#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The New dialog: a name for the drawing and the template to make it from. The OK button asks
// onOk whether the dialog may close; the cancel button and the frame reject it.
class FormNew : public QDialog
{
    Q_OBJECT

public:
    using OkHandler = std::function<bool(const QString& name, const QString& templateFile)>;

    FormNew(const QStringList& templates, OkHandler onOk, QWidget* parent = nullptr);

    // The template selected in the list, empty when none is.
    QString selectedTemplate() const;

private:
    void pressOk();

    OkHandler onOk_;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QListWidget* File1;
    QPushButton* Command1;
    QPushButton* Command2;
};
