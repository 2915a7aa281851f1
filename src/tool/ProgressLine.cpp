/*
 * Redraws one terminal line by returning to its start and writing over it. Calls to update are
 * cheap to repeat, as those too early or too close together draw nothing; finish wipes the line
 * and may run twice.
 */
#include "tool/ProgressLine.h"

#include <unistd.h>

namespace
{

constexpr qint64 kMomentMs = 500;
constexpr qint64 kRedrawMs = 200;

} // namespace

ProgressLine::ProgressLine(QTextStream& stream, const QString& what, qint64 total, bool terminal)
    : stream_(stream), what_(what), total_(total), terminal_(terminal)
{
    started_.start();
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::update(qint64 done)
{
    if (!terminal_)
        return;
    const qint64 now = started_.elapsed();
    if (now < kMomentMs || (shown_ && now - lastDrawn_ < kRedrawMs))
        return;
    const QString text = QStringLiteral("%1: row %2 of %3").arg(what_).arg(done).arg(total_);
    // Padding to the widest text so far covers leftovers of a longer earlier line.
    stream_ << '\r' << text.leftJustified(width_) << Qt::flush;
    width_ = std::max(width_, text.size());
    shown_ = true;
    lastDrawn_ = now;
}

void ProgressLine::finish()
{
    if (!shown_)
        return;
    stream_ << '\r' << QString(width_, u' ') << '\r' << Qt::flush;
    shown_ = false;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
