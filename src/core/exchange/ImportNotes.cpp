/*
 * Folds the notes of an import into distinct causes and words them for the user: add counts a
 * repeat at the cause it already has, and lines writes one sentence for each cause kept.
 */
#include "exchange/ImportNotes.h"

#include "model/FileMessages.h"

QString ImportNote(const QString& file, qsizetype line, const QString& what)
{
    if (line <= 0)
        return QStringLiteral("Note: %1: %2.").arg(QuotedPath(file), what);
    return QStringLiteral("Note: %1, line %2: %3.").arg(QuotedPath(file)).arg(line).arg(what);
}

void ImportNotes::add(const QString& file, qsizetype line, const QString& what, qsizetype count)
{
    if (count <= 0)
        return;
    places += count;
    // The null character keeps the parts apart: without it, "a" with "bc" and "ab" with "c" would
    // be one key.
    const QString key = file + QChar(u'\0') + what;
    if (const auto it = index.constFind(key); it != index.constEnd()) {
        causes[size_t(*it)].count += count;
        return;
    }
    // This comes after the lookup, so causes already kept go on counting once the cap is reached.
    if (causeCount() >= kMaxCauses) {
        uncounted += count;
        return;
    }
    index.insert(key, causeCount());
    causes.push_back({file, line, what, count});
}

QStringList ImportNotes::lines() const
{
    QStringList out;
    for (const Cause& c : causes) {
        QString what = c.what;
        if (c.count == 2)
            what += QStringLiteral(" (and at 1 more place)");
        else if (c.count > 2)
            what += QStringLiteral(" (and at %1 more places)").arg(c.count - 1);
        out << ImportNote(c.file, c.line, what);
    }
    if (uncounted > 0)
        out << QStringLiteral("Note: %1 more %2 of other kinds left unsaid.")
                   .arg(uncounted)
                   .arg(uncounted == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
    return out;
}
