/*
 * Builds the New dialog from fixed pixel positions and leaves the decision to close to the
 * caller's handler. Pressing OK passes the typed name and the selected template to that handler,
 * and the dialog is accepted only if it returns true; otherwise it stays open with its input
 * intact.
 */
#include "dialogs/FormNew.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

FormNew::FormNew(const QStringList& templates, OkHandler onOk, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      onOk_(std::move(onOk))
{
    setObjectName(QStringLiteral("FormNew"));
    setWindowTitle(QStringLiteral("新建图形"));
    setFixedSize(236, 171);

    // Sets only name and position; sizes are set separately because the labels fit their text
    // while the other widgets have fixed sizes.
    const auto place = [](QWidget* w, const char* name, int x, int y) {
        w->setObjectName(QLatin1String(name));
        w->move(x, y);
    };

    Label1 = new QLabel(QStringLiteral("图形文件"), this);
    place(Label1, "Label1", 3, 6);
    Label1->adjustSize();

    Text1 = new QLineEdit(QStringLiteral("1 "), this);
    place(Text1, "Text1", 6, 24);
    Text1->resize(220, 22);

    Label2 = new QLabel(QStringLiteral("模板"), this);
    place(Label2, "Label2", 9, 57);
    Label2->adjustSize();

    File1 = new QListWidget(this);
    place(File1, "File1", 6, 75);
    File1->resize(223, 54);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->addItems(templates);
    // Selecting the first row lets OK pass a template without a click in the list. With no
    // templates nothing is selected and the handler gets an empty string.
    if (File1->count() > 0)
        File1->setCurrentRow(0);

    Command1 = new QPushButton(QStringLiteral("确定"), this);
    place(Command1, "Command1", 30, 138);
    Command1->resize(76, 25);
    connect(Command1, &QPushButton::clicked, this, &FormNew::pressOk);

    Command2 = new QPushButton(QStringLiteral("放弃"), this);
    place(Command2, "Command2", 132, 138);
    Command2->resize(76, 25);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    Text1->setFocus();
}

QString FormNew::selectedTemplate() const
{
    // Asks for the selection, not the current row, because a row can stay current after a
    // ctrl-click has deselected it.
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void FormNew::pressOk()
{
    // The name goes out as typed, including the trailing space of the initial text, so trimming is
    // up to the handler.
    if (onOk_(Text1->text(), selectedTemplate()))
        accept();
}
