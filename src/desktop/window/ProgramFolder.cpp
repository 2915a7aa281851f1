/*
 * Chooses the working folder and, when that is the user's data folder, fills it with the shipped
 * files. A list kept in that folder records which names were dealt with; it is read first,
 * extended while copying, and written back only if it grew.
 */
#include "window/ProgramFolder.h"

#include "model/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryFile>

namespace
{

const char kSeededList[] = ".vectrana-seeded";

QSet<QString> readSeeded(const QString& folder)
{
    QSet<QString> names;
    QFile file(QDir(folder).filePath(QLatin1String(kSeededList)));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray& line : lines)
            if (!line.isEmpty())
                names.insert(QString::fromUtf8(line));
    }
    return names;
}

void writeSeeded(const QString& folder, const QSet<QString>& names)
{
    QStringList sorted(names.begin(), names.end());
    // Set order is not fixed; sorting makes equal sets give equal files.
    sorted.sort();
    // Only a memory of what was copied before: a folder that refuses it is asked again next time.
    AtomicSave::WriteWhole(QDir(folder).filePath(QLatin1String(kSeededList)),
                           QByteArray(sorted.join(QLatin1Char('\n')).toUtf8() + '\n'),
                           QStringLiteral("Cannot remember the copied files in"));
}

// Copies the files of from matching patterns into to, unless to has or once had them.
void seed(const QDir& from, const QDir& to, const QStringList& patterns, const QString& prefix,
          QSet<QString>& seeded)
{
    const QStringList names = from.entryList(patterns, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The prefix keeps names from the two folders apart: a.xy in examples is remembered as
        // "examples/a.xy".
        const QString key = prefix + name;
        if (seeded.contains(key))
            continue;
        const QString target = to.filePath(name);
        // A file already there is not overwritten but is still recorded below. A failed copy is
        // not recorded, so the next start tries it again.
        if (!QFile::exists(target) && !QFile::copy(from.filePath(name), target))
            continue;
        // QFile::copy carries over the source's permissions, so a read-only shipped file would
        // otherwise stay read-only for the user.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        seeded.insert(key);
    }
}

} // namespace

bool IsFolderWritable(const QString& folder)
{
    // The probe file is removed again when this object is destroyed.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vectrana-probe-XXXXXX")));
    return probe.open();
}

QString ResolveProgramFolder(const QString& executableFolder, const QString& userDataFolder)
{
    if (IsFolderWritable(executableFolder) || userDataFolder.isEmpty())
        return executableFolder;
    QDir user(userDataFolder);
    // Also creates the data folder itself, as the parent of examples. On failure the executable's
    // folder is used after all.
    if (!user.mkpath(QStringLiteral("examples")))
        return executableFolder;
    QSet<QString> seeded = readSeeded(userDataFolder);
    const QSet<QString> before = seeded;
    const QDir shipped(executableFolder);
    seed(shipped, user, {QStringLiteral("*.xym")}, QString(), seeded);
    seed(QDir(shipped.filePath(QStringLiteral("examples"))),
         QDir(user.filePath(QStringLiteral("examples"))), {QStringLiteral("*.xy")},
         QStringLiteral("examples/"), seeded);
    if (seeded != before)
        writeSeeded(userDataFolder, seeded);
    return userDataFolder;
}
