#pragma once

#include <QString>

// The folder the program works in: templates are found there, New creates its drawings there,
// the file dialogs start there. It is the executable's folder when that folder is writable (a
// build folder, an install in the user's home). An installed system-wide program cannot write
// its own folder, so it works in the per-user data folder instead, which is created on first
// start and given copies of the shipped templates and examples; a file that the user already
// has, or has deleted after it was copied once, is never copied again.
QString ResolveProgramFolder(const QString& executableFolder, const QString& userDataFolder);

// True when a file can actually be created in the folder (permission bits say nothing for root,
// and nothing about read-only mounts).
bool IsFolderWritable(const QString& folder);
