#include "model/SameFile.h"

#include "model/FileMessages.h"
#include "model/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace
{

// Where a name leads: the file it names, or where it would be made.
struct Place {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    QString path; // for a name of no file yet: the absolute path, its folder's links resolved

    bool operator==(const Place& other) const
    {
        if (exists != other.exists)
            return false;
        return exists ? device == other.device && inode == other.inode : path == other.path;
    }
};

Place placeOf(const QString& name)
{
    Place place;
    struct stat st {
    };
    if (::stat(FileNameBytes(name).constData(), &st) == 0) {
        place.exists = true;
        place.device = st.st_dev;
        place.inode = st.st_ino;
        return place;
    }
    // A dangling link is written through: the file appears at its target. The system stops a
    // chain of links after 40; so does this.
    QString path = QFileInfo(name).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo link(path);
        if (!link.isSymLink())
            break;
        path = link.symLinkTarget();
    }
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absolutePath());
    place.path = folder + QLatin1Char('/') + info.fileName();
    return place;
}

QString refusal(const QString& phrase, const QString& name, const QString& what)
{
    return QStringLiteral("%1 %2: it is the same file as %3").arg(phrase, QuotedPath(name), what);
}

} // namespace

bool NamesOneFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return placeOf(a) == placeOf(b);
}

Result CheckOutputsApart(const QStringList& inputs, const QStringList& outputs,
                         const QString& failurePhrase)
{
    std::vector<Place> inputPlaces;
    for (const QString& input : inputs)
        inputPlaces.push_back(placeOf(input));
    std::vector<Place> outputPlaces;
    for (qsizetype k = 0; k < outputs.size(); ++k) {
        const Place place = placeOf(outputs[k]);
        // An input that does not exist is refused by its reader; it cannot be replaced.
        for (size_t i = 0; i < inputPlaces.size(); ++i)
            if (inputPlaces[i].exists && inputPlaces[i] == place)
                return Result::Unwritable(
                    refusal(failurePhrase, outputs[k],
                            QStringLiteral("the input %1").arg(QuotedPath(inputs[qsizetype(i)]))) +
                    QStringLiteral("; nothing was written."));
        for (size_t j = 0; j < outputPlaces.size(); ++j)
            if (outputPlaces[j] == place)
                return Result::Unwritable(refusal(failurePhrase, outputs[k],
                                                  QStringLiteral("the other output %1")
                                                      .arg(QuotedPath(outputs[qsizetype(j)]))) +
                                          QStringLiteral("; nothing was written."));
        outputPlaces.push_back(place);
    }
    return {};
}

Result CheckInputsApart(const QString& first, const QString& second, const QString& failurePhrase)
{
    const Place a = placeOf(first);
    if (!a.exists || !(a == placeOf(second)))
        return {};
    return Result::BadInput(refusal(failurePhrase, second, QuotedPath(first)) +
                            QStringLiteral(", and the two tables of a pair must be two files."));
}
