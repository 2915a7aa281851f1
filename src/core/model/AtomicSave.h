#pragma once

#include "model/Result.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <sys/types.h>
#include <vector>

class QIODevice;
class ReasonedSaveFile;

// Replaces the file at path atomically. The bytes go to a new file beside it, which replaces it
// only once everything is written, flushed and synced to disk; after the rename the folder is
// synced too, so that the new file survives a power cut and not only a crash. Until then the old
// file stays byte-identical, and a failure or a cancel leaves no new file behind.
//
// Every failure message reads: failurePhrase, the quoted path, the reason in English, and, where
// a file stood at path, "The file on disk was not changed."
//   AtomicSave save(path, QStringLiteral("Cannot save"));
//   if (!save.open() || !save.write(bytes)) return save.failure();
//   return save.commit();
// Why the file at path is not the one a save just renamed there (known by its device, inode
// and size): another program removed, replaced or changed it since. Empty when it is ours.
QString ReplacedFileReason(const QString& path, dev_t device, ino_t inode, qint64 size);

class AtomicSave
{
public:
    AtomicSave(const QString& path, const QString& failurePhrase);
    ~AtomicSave(); // cancels unless committed
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    bool open();
    // Streamed writes; false once a write failed (later writes then do nothing).
    bool write(QByteArrayView bytes);
    // The open file for writers that want a device (an image writer); check failed() after.
    QIODevice& device();
    bool failed() const;

    // Flushes and syncs the new file, then renames it over the old one and syncs the folder;
    // the result names the file on failure.
    Result commit();
    // Commits several saves as one: every new file is written, flushed and synced before the
    // first rename, the renames follow back to back, the folders are synced after. A failure
    // before the renames leaves every old file byte-identical and no new file behind. Only a
    // crash or a failed rename between two renames can part them: the files renamed before it
    // are new, the others old (a failed rename says which were replaced).
    static Result CommitTogether(const std::vector<AtomicSave*>& saves);
    // Drops the new file; the old one stays as it was.
    void cancel();

    // The message for the failure so far, the save cancelled.
    Result failure();
    // A refusal for a reason of the writer's own ("the label of node 3 holds ..."), the save
    // cancelled.
    Result failure(const QString& reason);

    // The whole sequence for bytes ready in memory.
    static Result WriteWhole(const QString& path, QByteArrayView bytes,
                             const QString& failurePhrase);
    // The same for several files that are only whole together (the two tables of a pair),
    // committed as CommitTogether does.
    struct FileBytes {
        QString path;
        QByteArrayView bytes;
    };
    static Result WriteWholeTogether(const std::vector<FileBytes>& files,
                                     const QString& failurePhrase);

private:
    static void markGroup(const std::vector<AtomicSave*>& saves);
    Result prepare();
    Result rename();
    Result syncFolder() const;
    Result checkInPlace() const;
    Result failureWithCode(int errorCode);
    Result message(const QString& reason, bool fileUnchanged) const;
    int diagnose() const;

    QString path_;
    QByteArray folder_; // where the new file goes, as the system names it
    QString phrase_;
    bool existed_ = false;
    bool done_ = false;
    bool prepared_ = false;
    bool group_ = false; // one of several committed together, some of them over old files
    dev_t device_ = 0;   // the new file's, to tell it from one another program put there
    ino_t inode_ = 0;
    qint64 size_ = 0;
    int errorCode_ = 0;
    QString refusal_;
    std::unique_ptr<ReasonedSaveFile> file_;
};
