#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// File names are bytes, and a name need not be UTF-8 (one written on a system in another
// encoding). Qt decodes names as UTF-8 and turns every byte that is not into U+FFFD, so such a
// file could be neither opened nor written under its own name. Here the bytes that are UTF-8
// become their characters, and every other byte b becomes the lone surrogate U+DC00 + b, which
// no decoded text holds: the bytes come back exactly. Every name the tool takes from its
// command line is decoded so, and every call that hands a name to the system encodes it so.
QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameBytes(QStringView name);

// The name as a message shows it: each byte that is not UTF-8 as \xHH.
QString ShownFileName(const QString& name);

// True when something (a file, a folder, a link, even one that leads nowhere) has this name.
bool FileNameIsTaken(const QString& name);

// Up to bytes bytes from the start of the file; empty when it cannot be read.
QByteArray FileHead(const QString& name, qsizetype bytes);
