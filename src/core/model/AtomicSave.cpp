#include "model/AtomicSave.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A save file that remembers the system's error code of a failed write, which Qt only keeps
// as a translated text.
class ReasonedSaveFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;
    int lastErrorCode = 0;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        errno = 0;
        const qint64 done = QSaveFile::writeData(data, len);
        if (done != len && lastErrorCode == 0)
            lastErrorCode = errno;
        return done;
    }
};

namespace
{

// The codes a failed open, write, sync or rename of a file can leave that tell the user what is
// wrong; anything else is looked into instead of trusted.
bool isTelling(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
    case ENOSPC:
    case EDQUOT:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EROFS:
    case EIO:
    case ENAMETOOLONG:
    case EFBIG:
    case EMFILE:
    case ENFILE:
    case ELOOP:
    case ETXTBSY:
    case EBUSY:
    case EXDEV:
        return true;
    default:
        return false;
    }
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

} // namespace

QString QuotedPath(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString FileErrorReason(int errorCode)
{
    switch (errorCode) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied");
    case ENOSPC:
        return QStringLiteral("No space left on device");
    case EDQUOT:
        return QStringLiteral("Disk quota exceeded");
    case ENOENT:
        return QStringLiteral("No such folder");
    case ENOTDIR:
        return QStringLiteral("A part of the path is not a folder");
    case EISDIR:
        return QStringLiteral("It is a folder");
    case EROFS:
        return QStringLiteral("Read-only file system");
    case EIO:
        return QStringLiteral("Input/output error");
    case ENAMETOOLONG:
        return QStringLiteral("The name is too long");
    case EFBIG:
        return QStringLiteral("The file is too large for its file system");
    case 0:
        return QStringLiteral("The system gave no reason");
    default: {
        // The C library's own English text, whatever the user's language.
        static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return english ? QString::fromLocal8Bit(strerror_l(errorCode, english))
                       : QStringLiteral("Error %1").arg(errorCode);
    }
    }
}

QString FileReadErrorReason(int errorCode)
{
    return errorCode == ENOENT ? QStringLiteral("No such file") : FileErrorReason(errorCode);
}

QString ByteCountText(qint64 bytes)
{
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    QString exact =
        grouped.toString(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    if (bytes < 1000)
        return exact;
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1000;
    int unit = 0;
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    return QStringLiteral("%1 %2 (%3)")
        .arg(QString::number(value, 'f', 2), QLatin1String(units[unit]), exact);
}

FileResult CheckFreeSpace(const QString& path, qint64 bytes, const QString& failurePhrase)
{
    if (bytes <= 0)
        return {};
    const QStorageInfo storage(folderOf(path));
    if (!storage.isValid() || !storage.isReady())
        return {};
    // The file takes whole blocks.
    const qint64 block = std::max(storage.blockSize(), 1);
    const qint64 needed = (bytes + block - 1) / block * block;
    const qint64 free = storage.bytesAvailable();
    if (free < 0 || needed <= free)
        return {};
    return Result::Failure(
        QStringLiteral("%1 %2: it needs %3, but its file system has only %4 free. Nothing was "
                       "written.")
            .arg(failurePhrase, QuotedPath(path), ByteCountText(bytes), ByteCountText(free)));
}

AtomicSave::AtomicSave(const QString& path, const QString& failurePhrase)
    : path_(path), phrase_(failurePhrase), existed_(QFileInfo(path).isFile())
{
}

AtomicSave::~AtomicSave()
{
    if (!done_)
        cancel();
}

bool AtomicSave::open()
{
    const QFileInfo target(path_);
    if (target.isDir()) {
        errorCode_ = EISDIR;
        return false;
    }
    // The new file is renamed over the old name: over a device, a pipe or a socket that would
    // put a plain file in its place (as root, even /dev/null), so only files are replaced.
    if (target.exists() && !target.isFile()) {
        refusal_ = QStringLiteral("it is a device, a pipe or a socket, not a file");
        errorCode_ = -1;
        return false;
    }
    file_ = std::make_unique<ReasonedSaveFile>(path_);
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly)) {
        errorCode_ = errno != 0 ? errno : -1;
        return false;
    }
    return true;
}

bool AtomicSave::write(QByteArrayView bytes)
{
    if (failed())
        return false;
    if (file_->write(bytes.data(), bytes.size()) != bytes.size()) {
        errorCode_ = file_->lastErrorCode != 0 ? file_->lastErrorCode : -1;
        return false;
    }
    return true;
}

QIODevice& AtomicSave::device() { return *file_; }

bool AtomicSave::failed() const
{
    return errorCode_ != 0 || !file_ || file_->error() != QFileDevice::NoError;
}

void AtomicSave::cancel()
{
    if (file_)
        file_->cancelWriting();
    file_.reset(); // removes the new file
    done_ = true;
}

FileResult AtomicSave::commit()
{
    if (failed())
        return failure();
    // Qt 6.4.2 can report a commit as done when only its last flush failed, leaving an empty
    // file in place of the old one: flush and sync first, and trust no commit that left an
    // error behind.
    errno = 0;
    if (!file_->flush() || file_->error() != QFileDevice::NoError)
        return failureWithCode(file_->lastErrorCode != 0 ? file_->lastErrorCode : errno);
    if (::fsync(file_->handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failureWithCode(errno);
    const qint64 size = file_->pos();

    // The folder that gets the new entry: the link's target's when path is a symbolic link.
    const QFileInfo info(path_);
    const QString folder = folderOf(info.isSymLink() ? info.symLinkTarget() : path_);

    errno = 0;
    const bool committed = file_->commit();
    const int code = errno;
    const bool clean = committed && file_->error() == QFileDevice::NoError;
    file_.reset();
    done_ = true;
    if (!clean) {
        errorCode_ = isTelling(code) ? code : diagnose();
        return message(FileErrorReason(errorCode_), !committed);
    }

    // The rename itself is on disk only once the folder is.
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const bool synced = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
        const int syncCode = errno;
        ::close(dir);
        if (!synced)
            return message(QStringLiteral("the new file is in place, but its folder could not be "
                                          "synced to disk (%1)")
                               .arg(FileErrorReason(syncCode)),
                           false);
    }
    if (QFileInfo(path_).size() != size)
        return message(QStringLiteral("the file on disk is incomplete"), false);
    return {};
}

FileResult AtomicSave::failure()
{
    if (!refusal_.isEmpty())
        return failure(refusal_);
    // Writes made through device() leave their code with the file.
    return failureWithCode(errorCode_ != 0 || !file_ ? errorCode_ : file_->lastErrorCode);
}

FileResult AtomicSave::failure(const QString& reason)
{
    cancel();
    return message(reason, true);
}

FileResult AtomicSave::failureWithCode(int errorCode)
{
    cancel();
    errorCode_ = isTelling(errorCode) ? errorCode : diagnose();
    return message(FileErrorReason(errorCode_), true);
}

FileResult AtomicSave::message(const QString& reason, bool fileUnchanged) const
{
    QString text = QStringLiteral("%1 %2: %3.").arg(phrase_, QuotedPath(path_), reason);
    if (fileUnchanged && existed_)
        text += QStringLiteral(" The file on disk was not changed.");
    return Result::Failure(text);
}

// What stands in the way of writing path, for a failure whose error code tells nothing.
int AtomicSave::diagnose() const
{
    const QFileInfo info(path_);
    if (info.isDir())
        return EISDIR;
    const QFileInfo folder(folderOf(path_));
    if (!folder.exists())
        return ENOENT;
    if (!folder.isDir())
        return ENOTDIR;
    const QByteArray folderName = QFile::encodeName(folder.absoluteFilePath());
    struct statvfs fs;
    const bool known = ::statvfs(folderName.constData(), &fs) == 0;
    if (known && (fs.f_flag & ST_RDONLY))
        return EROFS;
    if (::access(folderName.constData(), W_OK) != 0)
        return errno;
    if (info.exists() && ::access(QFile::encodeName(path_).constData(), W_OK) != 0)
        return errno;
    if (known && fs.f_bavail == 0)
        return ENOSPC;
    return 0;
}

FileResult AtomicSave::WriteWhole(const QString& path, QByteArrayView bytes,
                                  const QString& failurePhrase)
{
    AtomicSave save(path, failurePhrase);
    if (!save.open() || !save.write(bytes))
        return save.failure();
    return save.commit();
}
