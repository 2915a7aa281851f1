#include "dialogs/frmSplash.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Never shown (there is no caption), but it names the window to the window system, which
    // would otherwise call it after the application, like the main window.
    setWindowTitle(QStringLiteral("Orvanel"));
    setFixedSize(429, 211);
    setFont(QFont(QStringLiteral("Arial"), 18));

    // The fixed dialog frame, drawn by the window itself since it has no caption.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setGeometry(rect());
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1 = new QLabel(QStringLiteral("Orvanel"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(18, 15);
    Label1->adjustSize();

    Label2 = new QLabel(QStringLiteral("Quillmarsh"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(42, 114, 329, 57);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    accept();
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    // A press on a label reaches here too, because labels pass it on: only the free area closes.
    QWidget* hit = childAt(event->position().toPoint());
    if (hit == Label1 || hit == Label2) {
        event->accept();
        return;
    }
    event->accept();
    accept();
}
