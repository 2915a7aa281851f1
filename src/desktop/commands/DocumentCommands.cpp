#include "commands/DocumentCommands.h"

#include "model/AtomicSave.h"
#include "model/FileMessages.h"
#include "model/NumberText.h"
#include "tools/MouseProtocol.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace
{

const QString kCaptionPrefix = QStringLiteral("Vectrana ----");

Result Failure(const QString& message) { return Result::BadInput(message); }

void ShowFailure(Workspace& ws, const Result& result)
{
    ws.prompts.showMessage(result.message, MessageIcon::Critical);
}

// A new drawing is on screen: the state every New and Open ends with.
void ShowNewDrawing(Workspace& ws)
{
    ws.shell.setCaption(kCaptionPrefix + ws.document.gCurFile);
    Scene scene = ws.sceneRefs();
    setPara(scene, ws.range);
    ws.shell.setMenuEnabled(MenuItem::Draw, true);
    ws.shell.setMenuEnabled(MenuItem::Zoom, true);
    ws.shell.setMenuEnabled(MenuItem::Operation, true);
    ws.shell.setMenuEnabled(MenuItem::CalDis, false);
}

// Writes the model to path; the range takes the node extent only when the write succeeds.
Result SaveTo(Workspace& ws, const QString& path)
{
    DrawingRange range = ws.range;
    Result result =
        WriteDrawingFile(ResolveInProgramFolder(ws.programFolder, path), ws.model, range);
    if (result)
        ws.range = range;
    return result;
}

// What the New dialog's OK button settled on.
struct NewChoice {
    QString curFile;
    QString templateFile;
};

} // namespace

QString ResolveInProgramFolder(const QString& programFolder, const QString& path)
{
    return QDir(programFolder).filePath(path);
}

QStringList ListTemplates(const QString& programFolder)
{
    return QDir(programFolder)
        .entryList({QStringLiteral("*.xym")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

Result mFileCopy_MobanToXY(const QString& programFolder, const QString& templateFile,
                           const QString& curFile)
{
    const QString from = ResolveInProgramFolder(programFolder, templateFile);
    const QString to = ResolveInProgramFolder(programFolder, curFile);

    QFile source(from);
    errno = 0;
    const bool opened = source.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? source.readAll() : QByteArray();
    if (!opened || source.error() != QFileDevice::NoError) {
        const int code = errno;
        return Failure(QStringLiteral("Cannot read the template %1: %2.")
                           .arg(QuotedPath(from), code == ENOENT ? QStringLiteral("No such file")
                                                                 : FileErrorReason(code)));
    }
    return AtomicSave::WriteWhole(to, bytes, QStringLiteral("Cannot create the drawing"));
}

void mnuNew(Workspace& ws)
{
    const QStringList templates = ListTemplates(ws.programFolder);
    std::optional<NewChoice> choice;

    const auto onOk = [&](const QString& name, const QString& templateFile) {
        if (templates.isEmpty()) {
            ws.prompts.showMessage(
                QStringLiteral("There is no template (*.xym) in the program's folder %1 "
                               "to make a new drawing from.")
                    .arg(QDir::toNativeSeparators(ws.programFolder)),
                MessageIcon::Critical);
            return true;
        }
        // No template selected (the list deselects on a ctrl-click): the dialog closes and
        // New does nothing, before any question about the target, which stays as it was.
        if (templateFile.isEmpty())
            return true;
        const QString trimmed = TrimSpaces(name);
        // A blank name keeps the current drawing's path as the target.
        const QString curFile =
            trimmed.isEmpty() ? ws.document.gCurFile : trimmed + QStringLiteral(".xy");
        if (!curFile.isEmpty() &&
            QFileInfo::exists(ResolveInProgramFolder(ws.programFolder, curFile))) {
            if (!ws.prompts.askYesNo(QStringLiteral("File: ") + curFile +
                                     QStringLiteral(" is existent,OverWrite?")))
                return false;
        }
        choice = NewChoice{curFile, templateFile};
        return true;
    };

    if (!ws.prompts.runNewDialog(templates, onOk) || !choice || choice->curFile.isEmpty())
        return;

    // The range comes from the template before anything is written: a template whose range
    // cannot be read creates no file at all. The copy holds the same bytes.
    DrawingRange range;
    const Result read =
        ReadDrawingRange(ResolveInProgramFolder(ws.programFolder, choice->templateFile), range);
    if (!read) {
        ShowFailure(ws, read);
        return;
    }
    const Result copied =
        mFileCopy_MobanToXY(ws.programFolder, choice->templateFile, choice->curFile);
    if (!copied) {
        ShowFailure(ws, copied);
        return;
    }

    CancelPendingTool(ws);
    ws.document.gCurFile = choice->curFile;
    ws.document.gTemplateFile = choice->templateFile;
    ws.model.reset();
    ws.range = range;
    ShowNewDrawing(ws);
}

void mnuOpen(Workspace& ws)
{
    const QString path = ws.prompts.askOpenFile(kDrawingFilter, ws.programFolder);
    if (path.isEmpty())
        return;
    OpenDrawingPath(ws, path);
}

void OpenDrawingPath(Workspace& ws, const QString& path)
{
    // The reader swaps the new tables and range in only when the whole file was read, so a
    // refused file leaves the drawing in memory exactly as it was.
    const Result read =
        OpenDrawing(ResolveInProgramFolder(ws.programFolder, path), ws.model, ws.range);
    if (!read) {
        ShowFailure(ws, read);
        return;
    }
    CancelPendingTool(ws);
    ws.document.gCurFile = path;
    ShowNewDrawing(ws);
}

void mnuSave(Workspace& ws)
{
    if (ws.document.gCurFile.isEmpty())
        return;
    const Result written = SaveTo(ws, ws.document.gCurFile);
    if (!written)
        ShowFailure(ws, written);
}

void mnuSaveAs(Workspace& ws)
{
    const QString path = ws.prompts.askSaveFile(kDrawingFilter, ws.programFolder);
    if (path.isEmpty())
        return;
    const Result written = SaveTo(ws, path);
    if (!written) {
        ShowFailure(ws, written);
        return;
    }
    ws.document.gCurFile = path;
    ws.shell.setCaption(kCaptionPrefix + path);
}
