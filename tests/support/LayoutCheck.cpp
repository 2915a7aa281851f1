/*
 * Finds layout faults in a window and returns one sentence for each. LayoutFaults first gathers
 * the labels, buttons, line edits and item views that are not hidden, then holds each against the
 * window's rectangle and against its own text, and last compares them pair by pair. The helpers
 * before it settle what counts as a control, how it is named, which text it shows and how much
 * room that text has. Positions and sizes are read as they stand, so the window must be laid out
 * before the call.
 */
#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace
{

// The casts follow inheritance, so a check box passes as a button and a table as an item view. A
// null pointer gives false.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Line edits and item views give an empty string, which keeps them out of the width test in
// LayoutFaults.
QString TextOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return {};
}

// Room the widget leaves around its text: a label's contents rectangle, a button's face less
// a few pixels of frame on each side.
QSize TextRoom(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->contentsRect().size();
    // A button of 80 x 24 leaves 72 x 20 for its text.
    if (qobject_cast<const QAbstractButton*>(w))
        return w->size() - QSize(8, 4);
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->contentsRect().size() - QSize(0, 2);
    return w->size();
}

} // namespace

QStringList LayoutFaults(QWidget& window)
{
    window.ensurePolished();
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Parts of a control (a list's viewport, its scroll bars) are the control's business.
        bool insideControl = false;
        for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            insideControl |= IsControl(p);
        // isHidden reads the widget's own state, so a control inside a hidden parent is still
        // checked.
        if (IsControl(w) && !insideControl && !w->isHidden()) {
            w->ensurePolished();
            controls << w;
        }
    }

    QStringList faults;
    const QRect inner = window.rect();
    for (QWidget* w : controls) {
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!inner.contains(r))
            faults << QStringLiteral("%1 at (%2, %3) %4 x %5 reaches outside the window's %6 x %7")
                          .arg(NameOf(w))
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(inner.width())
                          .arg(inner.height());
        const QFontMetrics fm = w->fontMetrics();
        const QString text = TextOf(w);
        const QSize room = TextRoom(w);
        // A line edit scrolls long text, so only its height counts. Elsewhere a text exactly as
        // large as the room still fits.
        const bool cut = qobject_cast<QLineEdit*>(w)
                             ? fm.height() > room.height()
                             : !text.isEmpty() && (fm.horizontalAdvance(text) > room.width() ||
                                                   fm.height() > room.height());
        if (cut)
            faults << QStringLiteral("%1: its text \"%2\" (%3 x %4) does not fit in %5 x %6")
                          .arg(NameOf(w), text)
                          .arg(fm.horizontalAdvance(text))
                          .arg(fm.height())
                          .arg(room.width())
                          .arg(room.height());
    }
    // Starting j after i reports each pair once. Controls that merely touch share no pixel and do
    // not intersect.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect a(controls[i]->mapTo(&window, QPoint(0, 0)), controls[i]->size());
            const QRect b(controls[j]->mapTo(&window, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                faults << QStringLiteral("%1 and %2 overlap")
                              .arg(NameOf(controls[i]), NameOf(controls[j]));
        }
    return faults;
}
