/*
 * Supplies the wording that file readers and writers share: quoted paths, reasons for system error
 * codes and byte counts, plus a check for free space. CheckFreeSpace builds its refusal from
 * QuotedPath and ByteCountText. FileReadErrorReason changes the meaning of one code and leaves the
 * rest to FileErrorReason.
 */
#include "model/FileMessages.h"

#include "model/FileName.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale.h>

QString QuotedPath(const QString& path)
{
    return QLatin1Char('"') + ShownFileName(QDir::toNativeSeparators(path)) + QLatin1Char('"');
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
    // For a file being written, a missing name means a missing folder, since the file itself would
    // be created.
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
        // The locale is created once and kept for later calls; if that failed, the bare number is
        // shown.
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
    // Units step by 1000, not 1024, and stop at PB. For 1,234,567 bytes, value goes from 1234.567
    // to 1.234567 and the result is "1.23 MB (1,234,567 bytes)".
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    return QStringLiteral("%1 %2 (%3)")
        .arg(QString::number(value, 'f', 2), QLatin1String(units[unit]), exact);
}

Result CheckFreeSpace(const QString& path, qint64 bytes, const QString& failurePhrase)
{
    if (bytes <= 0)
        return {};
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (!storage.isValid() || !storage.isReady())
        return {};
    // The file takes whole blocks.
    const qint64 block = std::max(storage.blockSize(), 1);
    // Rounds up to whole blocks: 5000 bytes in blocks of 4096 need 2 blocks, 8192 bytes. The
    // minimum block of 1 above keeps the division valid.
    const qint64 needed = (bytes + block - 1) / block * block;
    const qint64 free = storage.bytesAvailable();
    // A negative figure means the free space is unknown, so the check passes.
    if (free < 0 || needed <= free)
        return {};
    return Result::Unwritable(
        QStringLiteral("%1 %2: it needs %3, but its file system has only %4 free. Nothing was "
                       "written.")
            .arg(failurePhrase, QuotedPath(path), ByteCountText(bytes), ByteCountText(free)));
}
