#pragma once

#include "model/DrawingFile.h"

#include <QString>
#include <QStringList>

struct Workspace;

// The filter of the open and save dialogs.
inline const QString kDrawingFilter = QStringLiteral("xy图形文件(*.xy)|*.xy");

// The document commands of the menu "文件". They ask the user only through ws.prompts. Every
// failure is shown and leaves the drawing, its path, the title and the menus as they were.
void mnuNew(Workspace& ws);
void mnuOpen(Workspace& ws);
void mnuSave(Workspace& ws);
// Open's work after its dialog: also used for a drawing handed to the program by the desktop
// (a double click on a .xy file).
void OpenDrawingPath(Workspace& ws, const QString& path);
void mnuSaveAs(Workspace& ws);

// Copies the template templateFile (a file name in the program's folder) to curFile, replacing
// a file already there. Atomic: on failure the target is untouched and no partial file stays.
Result mFileCopy_MobanToXY(const QString& programFolder, const QString& templateFile,
                           const QString& curFile);

// The templates New offers: every file of the folder whose name matches "*.xym" in any case
// ("A.XYM" too), sorted by name regardless of case.
QStringList ListTemplates(const QString& programFolder);

// A path as the user gave it, resolved against the program's folder when relative.
QString ResolveInProgramFolder(const QString& programFolder, const QString& path);
