#pragma once

#include "model/Result.h"

#include <QString>
#include <QStringList>

// Whether two names lead to one file, however they are spelt: "./a.xy" and "a/../a.xy", a
// symbolic link on either side, a hard link. Names of existing files are compared by device
// and inode once every link is followed; a name of no file yet by the place where writing it
// would create the file (a dangling link leads to its target).
bool NamesOneFile(const QString& a, const QString& b);

// Refuses outputs of which one would replace an input, or another output of the same command
// (the two tables of a pair must be two files). The message names both files:
//   Cannot write "x.svg": it is the same file as the input "x.xy"; nothing was written.
//   Cannot write "p.lines.csv": it is the same file as the other output "p.nodes.csv";
//   nothing was written.
// ok when every output is a file of its own.
Result CheckOutputsApart(const QStringList& inputs, const QStringList& outputs,
                         const QString& failurePhrase = QStringLiteral("Cannot write"));

// Refuses two inputs that are meant to be two files (the tables of a pair) but are one:
//   Cannot import "p.lines.csv": it is the same file as "p.nodes.csv", and the two tables
//   of a pair must be two files.
Result CheckInputsApart(const QString& first, const QString& second, const QString& failurePhrase);
