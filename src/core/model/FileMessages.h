#pragma once

#include "model/Result.h"

#include <QString>
#include <QtGlobal>

// The parts of a message about a file that every reader and writer words alike.

// A path as messages show it: in double quotes, with the platform's separators.
QString QuotedPath(const QString& path);

// The reason for a failed file operation, in English, from the system's error code:
// "Permission denied", "No space left on device", "No such folder", "It is a folder",
// "Read-only file system", ...
QString FileErrorReason(int errorCode);
// The same for a file being read, where a missing name is the file: "No such file".
QString FileReadErrorReason(int errorCode);

// A byte count as messages show it: "7.52 GB (7,516,192,768 bytes)".
QString ByteCountText(qint64 bytes);

// Refuses before anything is written when bytes do not fit into the free space of the file
// system that would hold path. A path whose folder cannot be examined passes: the write then
// reports what is wrong with it.
Result CheckFreeSpace(const QString& path, qint64 bytes, const QString& failurePhrase);
