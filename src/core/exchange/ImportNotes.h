#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One note, as the user reads it, naming the file and the line (none when line is 0). Notes say
// what the file held that a drawing has no place for; they never stop an import.
QString ImportNote(const QString& file, qsizetype line, const QString& what);

// What a file held that a drawing has no place for, told to the user after an import. A hostile
// file can give the same cause a million times (a column without a name in every cell of a row
// of commas): each distinct cause is one note, at its first place, with the count of the places
// that gave it; past kMaxCauses distinct causes the rest are only counted.
class ImportNotes
{
public:
    static constexpr qsizetype kMaxCauses = 100;

    // line 0 when the cause has no line of its own; count places at once when a reader has
    // counted them itself (every empty name of a header row).
    void add(const QString& file, qsizetype line, const QString& what, qsizetype count = 1);

    // One line per cause, in the order they first came, then one for the causes past the cap.
    QStringList lines() const;
    bool isEmpty() const { return causes.empty(); }
    // The distinct causes kept, and every place noted.
    qsizetype causeCount() const { return qsizetype(causes.size()); }
    qsizetype placeCount() const { return places; }

private:
    struct Cause {
        QString file;
        qsizetype line = 0;
        QString what;
        qsizetype count = 0;
    };
    std::vector<Cause> causes;
    QHash<QString, qsizetype> index; // file + what -> its place in causes
    qsizetype places = 0;
    qsizetype uncounted = 0; // places of causes past the cap
};
