#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes atomically: written beside it, flushed and checked, then
// renamed over it. On failure the old file is unchanged and reason says why.
bool SaveExchangeFile(const QString& path, const QByteArray& bytes, QString& reason);
