#include "model/AtomicSave.h"

#include "model/FileMessages.h"
#include "model/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// The new file beside the one it replaces, made and renamed by the bytes of its name (Qt's own
// save file would write a name that is not UTF-8 as another name). It remembers the system's
// error code of a failed write, which Qt only keeps as a translated text. A name that is a
// symbolic link is written through: the link stays and its target is replaced. The new file
// takes the old one's permissions, or the usual ones of a new file.
class ReasonedSaveFile : public QFile
{
public:
    explicit ReasonedSaveFile(const QString& path) : target_(FileNameBytes(path))
    {
        struct stat st {
        };
        if (::lstat(target_.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            if (char* resolved = ::realpath(target_.constData(), nullptr)) {
                target_ = resolved;
                std::free(resolved);
            }
    }
    ~ReasonedSaveFile() override { cancelWriting(); }
    ReasonedSaveFile(const ReasonedSaveFile&) = delete;
    ReasonedSaveFile& operator=(const ReasonedSaveFile&) = delete;

    int lastErrorCode = 0;

    // The folder the new file goes into, as bytes.
    QByteArray folder() const
    {
        const qsizetype slash = target_.lastIndexOf('/');
        return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target_.first(slash);
    }

    // errno tells why when it fails.
    bool openNew()
    {
        struct stat old {
        };
        const bool replaces = ::stat(target_.constData(), &old) == 0 && S_ISREG(old.st_mode);
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp_ = target_ + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36).right(8);
            fd = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            temp_.clear();
            return false;
        }
        if (replaces)
            (void)::fchmod(fd, old.st_mode & 07777);
        if (!open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            discard();
            errno = EIO;
            return false;
        }
        return true;
    }

    // Flushes, closes and renames the new file over the old name; errno tells why it failed.
    bool commit()
    {
        errno = 0;
        if (!flush() || error() != QFileDevice::NoError) {
            cancelWriting();
            return false;
        }
        close();
        if (::rename(temp_.constData(), target_.constData()) != 0) {
            const int code = errno;
            discard();
            errno = code;
            return false;
        }
        temp_.clear();
        return true;
    }

    void cancelWriting()
    {
        if (isOpen())
            close();
        discard();
    }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        errno = 0;
        const qint64 done = QFile::writeData(data, len);
        if (done != len && lastErrorCode == 0)
            lastErrorCode = errno;
        return done;
    }

private:
    void discard()
    {
        if (!temp_.isEmpty())
            ::unlink(temp_.constData());
        temp_.clear();
    }

    QByteArray target_;
    QByteArray temp_;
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

} // namespace

AtomicSave::AtomicSave(const QString& path, const QString& failurePhrase)
    : path_(path), phrase_(failurePhrase)
{
    struct stat st {
    };
    existed_ = ::stat(FileNameBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

AtomicSave::~AtomicSave()
{
    if (!done_)
        cancel();
}

bool AtomicSave::open()
{
    struct stat target {
    };
    const bool exists = ::stat(FileNameBytes(path_).constData(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        errorCode_ = EISDIR;
        return false;
    }
    // The new file is renamed over the old name: over a device, a pipe or a socket that would
    // put a plain file in its place (as root, even /dev/null), so only files are replaced.
    if (exists && !S_ISREG(target.st_mode)) {
        refusal_ = QStringLiteral("it is a device, a pipe or a socket, not a file");
        errorCode_ = -1;
        return false;
    }
    file_ = std::make_unique<ReasonedSaveFile>(path_);
    folder_ = file_->folder();
    errno = 0;
    if (!file_->openNew()) {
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

Result AtomicSave::prepare()
{
    if (failed())
        return failure();
    if (prepared_)
        return {};
    // Qt 6.4.2 can report a commit as done when only its last flush failed, leaving an empty
    // file in place of the old one: flush and sync first, and trust no commit that left an
    // error behind.
    errno = 0;
    if (!file_->flush() || file_->error() != QFileDevice::NoError)
        return failureWithCode(file_->lastErrorCode != 0 ? file_->lastErrorCode : errno);
    if (::fsync(file_->handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failureWithCode(errno);
    struct stat st {
    };
    if (::fstat(file_->handle(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    size_ = file_->pos();
    prepared_ = true;
    return {};
}

// The rename that puts the new file in place; the file and its bytes are on disk already.
Result AtomicSave::rename()
{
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
    return {};
}

// The rename itself is on disk only once the folder is: the link's target's when path is a
// symbolic link, since that is where the new entry went.
Result AtomicSave::syncFolder() const
{
    const int dir = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return {};
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int syncCode = errno;
    ::close(dir);
    if (!synced)
        return message(QStringLiteral("the new file is in place, but its folder could not be "
                                      "synced to disk (%1)")
                           .arg(FileErrorReason(syncCode)),
                       false);
    return {};
}

// Another program may write the same name at the same time: whichever renames last wins. The
// file now at path is looked at, so that a writer that lost says so instead of success.
Result AtomicSave::checkInPlace() const
{
    const QString reason = ReplacedFileReason(path_, device_, inode_, size_);
    return reason.isEmpty() ? Result{} : message(reason, false);
}

Result AtomicSave::commit()
{
    if (Result ready = prepare(); !ready)
        return ready;
    if (Result renamed = rename(); !renamed)
        return renamed;
    if (Result synced = syncFolder(); !synced)
        return synced;
    return checkInPlace();
}

// A failure of one file of several says that none changed, once any of them had an old file.
void AtomicSave::markGroup(const std::vector<AtomicSave*>& saves)
{
    bool anyExisted = false;
    for (const AtomicSave* save : saves)
        anyExisted = anyExisted || save->existed_;
    for (AtomicSave* save : saves)
        save->group_ = saves.size() > 1 && anyExisted;
}

Result AtomicSave::CommitTogether(const std::vector<AtomicSave*>& saves)
{
    const auto cancelAll = [&] {
        for (AtomicSave* save : saves)
            if (!save->done_)
                save->cancel();
    };
    markGroup(saves);
    // Every file whole and on disk before the first rename, so that a failure up to here leaves
    // every old file as it was.
    for (AtomicSave* save : saves)
        if (Result ready = save->prepare(); !ready) {
            cancelAll();
            return ready;
        }
    // The renames back to back: nothing but a crash in between can part them.
    for (size_t k = 0; k < saves.size(); ++k) {
        if (Result renamed = saves[k]->rename(); !renamed) {
            cancelAll();
            if (k == 0)
                return renamed;
            QStringList replaced;
            for (size_t j = 0; j < k; ++j)
                replaced << QuotedPath(saves[j]->path_);
            renamed.message += QStringLiteral(" %1 %2 replaced already.")
                                   .arg(replaced.join(QStringLiteral(", ")),
                                        k == 1 ? QStringLiteral("was") : QStringLiteral("were"));
            return renamed;
        }
    }
    for (AtomicSave* save : saves)
        if (Result synced = save->syncFolder(); !synced)
            return synced;
    for (AtomicSave* save : saves)
        if (Result placed = save->checkInPlace(); !placed)
            return placed;
    return {};
}

QString ReplacedFileReason(const QString& path, dev_t device, ino_t inode, qint64 size)
{
    struct stat st {
    };
    if (::stat(FileNameBytes(path).constData(), &st) != 0)
        return QStringLiteral("the new file was put in place, but another program has removed "
                              "or renamed it since");
    if (st.st_dev != device || st.st_ino != inode)
        return QStringLiteral("the new file was put in place, but another program has put a "
                              "file of its own there since");
    if (st.st_size != size)
        return QStringLiteral("the new file was put in place, but another program has changed it "
                              "since: it holds %1, not the %2 written")
            .arg(ByteCountText(st.st_size), ByteCountText(size));
    return {};
}

Result AtomicSave::failure()
{
    if (!refusal_.isEmpty())
        return failure(refusal_);
    // Writes made through device() leave their code with the file.
    return failureWithCode(errorCode_ != 0 || !file_ ? errorCode_ : file_->lastErrorCode);
}

Result AtomicSave::failure(const QString& reason)
{
    cancel();
    return message(reason, true);
}

Result AtomicSave::failureWithCode(int errorCode)
{
    cancel();
    errorCode_ = isTelling(errorCode) ? errorCode : diagnose();
    return message(FileErrorReason(errorCode_), true);
}

Result AtomicSave::message(const QString& reason, bool fileUnchanged) const
{
    QString text = QStringLiteral("%1 %2: %3.").arg(phrase_, QuotedPath(path_), reason);
    if (fileUnchanged && group_)
        text += QStringLiteral(" No file on disk was changed.");
    else if (fileUnchanged && existed_)
        text += QStringLiteral(" The file on disk was not changed.");
    return Result::Unwritable(text);
}

// What stands in the way of writing path, for a failure whose error code tells nothing.
int AtomicSave::diagnose() const
{
    const QByteArray name = FileNameBytes(path_);
    struct stat st {
    };
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return EISDIR;
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folderName = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : name.first(slash);
    if (::stat(folderName.constData(), &st) != 0)
        return ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    struct statvfs fs;
    const bool known = ::statvfs(folderName.constData(), &fs) == 0;
    if (known && (fs.f_flag & ST_RDONLY))
        return EROFS;
    if (::access(folderName.constData(), W_OK) != 0)
        return errno;
    if (exists && ::access(name.constData(), W_OK) != 0)
        return errno;
    if (known && fs.f_bavail == 0)
        return ENOSPC;
    return 0;
}

Result AtomicSave::WriteWhole(const QString& path, QByteArrayView bytes,
                              const QString& failurePhrase)
{
    AtomicSave save(path, failurePhrase);
    if (!save.open() || !save.write(bytes))
        return save.failure();
    return save.commit();
}

Result AtomicSave::WriteWholeTogether(const std::vector<FileBytes>& files,
                                      const QString& failurePhrase)
{
    std::vector<std::unique_ptr<AtomicSave>> owned;
    std::vector<AtomicSave*> saves;
    for (const FileBytes& file : files) {
        owned.push_back(std::make_unique<AtomicSave>(file.path, failurePhrase));
        saves.push_back(owned.back().get());
    }
    markGroup(saves);
    // Each file is written whole before the next is opened; the saves cancel as they go.
    for (size_t k = 0; k < files.size(); ++k)
        if (!saves[k]->open() || !saves[k]->write(files[k].bytes))
            return saves[k]->failure();
    return CommitTogether(saves);
}
