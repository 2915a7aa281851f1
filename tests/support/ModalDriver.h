#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// Works the next modal window of type W from inside its own event loop, and never leaves a
// modal window open: it waits for one to come up, runs act on it, and closes it if act left
// it open. When none comes within the limit it closes whatever modal window is open instead.
// Check ran() and failure() after the call that showed the window: a test that went wrong
// fails at once instead of hanging until the run's time-out.
template <typename W> class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(W&)> act, int limitMs = 10000)
        : act_(std::move(act)), limitMs_(limitMs)
    {
        elapsed_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    bool ran() const { return ran_; }
    // Empty when the window came up, act ran and it closed the window itself.
    QString failure() const
    {
        if (!ran_)
            return QStringLiteral("the modal window never came up") + closedInstead_;
        return leftOpen_ ? QStringLiteral("the modal window stayed open after the test's input")
                         : QString();
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (W* window = qobject_cast<W*>(modal); window && window->isVisible()) {
            timer_.stop();
            ran_ = true;
            QPointer<QWidget> guard(window);
            act_(*window);
            if (guard && guard->isVisible()) {
                leftOpen_ = true;
                close(guard);
            }
            return;
        }
        if (elapsed_.elapsed() > limitMs_) {
            timer_.stop();
            if (modal) {
                closedInstead_ = QStringLiteral(" (closed a %1 instead)")
                                     .arg(QString::fromLatin1(modal->metaObject()->className()));
                close(modal);
            }
        }
    }
    static void close(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    std::function<void(W&)> act_;
    int limitMs_;
    QElapsedTimer elapsed_;
    QTimer timer_;
    bool ran_ = false;
    bool leftOpen_ = false;
    QString closedInstead_;
};
