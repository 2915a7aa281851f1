#include "window/QtPrompts.h"

#include "dialogs/FormNew.h"
#include "dialogs/FrmNodeLabel.h"
#include "dialogs/FrmShortPath.h"
#include "dialogs/frmLinelabel.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <thread>

namespace
{

const QString kAppTitle = QStringLiteral("Vectrana");

// How long work runs before its progress dialog appears, and how often the dialog is updated.
constexpr int kMomentMs = 400;
constexpr int kPollMs = 50;

QString TitleOr(const QString& title) { return title.isEmpty() ? kAppTitle : title; }

// While long work runs, the user's input reaches its progress dialog and nothing else, so no
// command can start against the half-written analysis. A modal dialog would do the same, but it
// would also swallow the window system's request to close the main window; this lets that
// request through, and closing the main window still ends the program.
class InputOnlyFor : public QObject
{
public:
    explicit InputOnlyFor(const QWidget& dialog) : dialog_(dialog) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsInput(*event))
            return false;
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            return widget->window() != &dialog_;
        if (const auto* window = qobject_cast<const QWindow*>(receiver))
            return window != dialog_.windowHandle();
        return true;
    }

private:
    static bool IsInput(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return event.isInputEvent();
        }
    }

    const QWidget& dialog_;
};

// Fills the label dialog, shows it and reads it back; nullopt when it was not confirmed.
template <class Dialog>
std::optional<QString> AskLabel(QPointer<Dialog>& dialog, QWidget* parent, const QString& current)
{
    if (!dialog)
        dialog = new Dialog(parent);
    dialog->setText(current);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->text();
}

} // namespace

QString QtFileFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        // Qt reads the patterns from the parentheses; add them when the description lacks them.
        if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

int MessageBoxMinimumWidth(const QString& title, const QFont& font)
{
    // A message box is only as wide as its text, but the window manager draws the title beside
    // its buttons, often in a bold face: with a short text the title was cut to "Vectr...".
    constexpr int kTitleBarButtons = 160; // close, maximise, minimise, the menu and margins
    QFont titleFont = font;
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarButtons;
}

namespace
{

void WidenForTitle(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxMinimumWidth(box.windowTitle(), box.font()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void QtPrompts::showMessage(const QString& text, MessageIcon icon, const QString& title)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                    TitleOr(title), text, QMessageBox::Ok, parent_);
    WidenForTitle(box);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, TitleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    WidenForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

QtPrompts::~QtPrompts()
{
    delete nodeLabel_.data();
    delete lineLabel_.data();
}

std::optional<QString> QtPrompts::askNodeLabel(const QString& current)
{
    return AskLabel(nodeLabel_, parent_, current);
}

std::optional<QString> QtPrompts::askLineLabel(const QString& current)
{
    return AskLabel(lineLabel_, parent_, current);
}

QString QtPrompts::askOpenFile(const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent_, QString(), folder, QtFileFilter(filter));
}

QString QtPrompts::askSaveFile(const QString& filter, const QString& folder)
{
    // The returned path is used as it is: no suffix added, an existing file replaced unasked.
    return QFileDialog::getSaveFileName(parent_, QString(), folder, QtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool QtPrompts::runNewDialog(const QStringList& templates, const NewDialogOk& onOk)
{
    FormNew dialog(templates, onOk, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::runShortPathDialog(const ShortPathOk& onOk)
{
    FrmShortPath dialog(onOk, parent_);
    return dialog.exec() == QDialog::Accepted;
}

void QtPrompts::runLongWork(const QString& label, const QString& steps, qint64 total,
                            const LongWork& work)
{
    const auto text = [&](qint64 now) {
        return label + QLatin1Char('\n') + steps.arg(now).arg(total);
    };
    std::atomic<qint64> done{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};

    // The dialog counts in int; a larger total is shown scaled.
    const qint64 scale = total > INT_MAX ? total / INT_MAX + 1 : 1;
    QProgressDialog dialog(parent_);
    dialog.setWindowTitle(kAppTitle);
    // Not modal: the filter below keeps the input away from every other window.
    dialog.setWindowModality(Qt::NonModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(420);
    dialog.setRange(0, int(std::max<qint64>(total / scale, 1)));
    dialog.setLabelText(text(0));
    dialog.setMinimumDuration(kMomentMs);
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });

    InputOnlyFor inputFilter(dialog);
    qApp->installEventFilter(&inputFilter);

    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const qint64 now = done.load();
        dialog.setLabelText(text(now));
        dialog.setValue(int(now / scale));
    });
    poll.start();

    std::thread worker([&] {
        work([&](qint64 steps) {
            done = steps;
            return !cancelled.load();
        });
        finished = true;
        // Wakes the loop below at once.
        QMetaObject::invokeMethod(
            &poll, [] {}, Qt::QueuedConnection);
    });

    // Painting, timers and the window system's requests go on all the time. Closing the main
    // window cancels the work at once: the program is ending, and what it leaves on disk must be
    // the old file, not a file half written.
    const bool parentShown = parent_ && parent_->isVisible();
    while (!finished.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (parentShown && !parent_->isVisible())
            cancelled = true;
    }
    worker.join();
}
