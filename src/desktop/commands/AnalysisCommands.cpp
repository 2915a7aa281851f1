/*
 * Runs the graph check with its matrix export, and the shortest-path search that depends on both.
 * mnuCal refills ws.analysis through RunGraphCheck and sets snapshotComplete once the matrix file
 * is written. mnuCalDis does nothing without that flag, and it hands the search ws.analysis, not
 * ws.model.
 */
#include "commands/AnalysisCommands.h"

#include "analysis/FindRoute.h"
#include "analysis/GraphCheck.h"
#include "analysis/MatrixFile.h"
#include "analysis/ShortPath.h"
#include "model/FileMessages.h"
#include "render/RouteDrawing.h"
#include "workspace/Workspace.h"

#include <QDir>

void mnuCal(Workspace& ws)
{
    AnalysisState& a = ws.analysis;
    // Whatever this check finds, the search must not run on a mix of its copies and an older
    // matrix: the shortest path stays off until the check has gone all the way through.
    const CheckFinding finding = RunGraphCheck(ws.model, a);
    if (finding == CheckFinding::IsolatedNode) {
        ws.shell.setMenuEnabled(MenuItem::CalDis, false);
        ws.prompts.showMessage(kIsolatedNodeMessage, MessageIcon::Critical);
        return;
    }
    // Set before the label test, so a repeated label still updates the panel, while an isolated
    // node leaves the earlier text there.
    ws.shell.setStatusText(kResultsPanel, CheckStatusText(a));
    if (finding == CheckFinding::RepeatedLabel) {
        ws.shell.setMenuEnabled(MenuItem::CalDis, false);
        ws.prompts.showMessage(kRepeatedLabelMessage, MessageIcon::None);
        return;
    }
    // The shortest path waits for the file: a check whose export failed or was cancelled has not
    // passed.
    a.snapshotComplete = false;
    ws.shell.setMenuEnabled(MenuItem::CalDis, false);
    const QString path = QDir(ws.programFolder).filePath(MatrixFileName(ws.document.gCurFile));
    const QLocale locale = QLocale::system();
    // Declared outside the callback, which returns nothing, so that the outcome can be examined
    // once the long work ends.
    Result written;
    ws.prompts.runLongWork(QStringLiteral("Writing the matrix file %1").arg(QuotedPath(path)),
                           QStringLiteral("%1 of %2 rows written"), a.gDisMatrix.n,
                           [&](const Prompts::Progress& progress) {
                               written = WriteMatrixFile(path, a.gDisMatrix, locale,
                                                         [&](int rows) { return progress(rows); });
                           });
    // A cancel needs no message. The flag and the menu item were switched off above, so this
    // return and the next leave the search unavailable.
    if (written.cancelled())
        return;
    if (!written) {
        ws.prompts.showMessage(written.message, MessageIcon::Critical);
        return;
    }
    a.snapshotComplete = true;
    ws.shell.setMenuEnabled(MenuItem::CalDis, true);
}

void mnuCalDis(Workspace& ws)
{
    AnalysisState& a = ws.analysis;
    if (!a.snapshotComplete)
        return;
    // With n + 1 entries every index from 1 to n is valid: 3 live nodes give slots 0 to 3, zeroed
    // for each run.
    const int n = a.gNLiveCount;
    a.gPreArray.assign(n + 1, 0);
    a.gDisArray.assign(n + 1, 0);
    a.gPathAccepted = false;
    const auto onOk = [&](const QString& start, const QString& end) {
        const Result ends = FindRouteEnds(a, start, end);
        a.gPathAccepted = ends.ok();
        if (!a.gPathAccepted)
            ws.prompts.showMessage(ends.message, MessageIcon::Critical, kLabelMessageTitle);
        return a.gPathAccepted;
    };
    // onOk may run several times, and a refused pair of labels keeps the dialog open for another
    // try.
    const bool closedByOk = ws.prompts.runShortPathDialog(onOk);
    if (!closedByOk || !a.gPathAccepted)
        return;
    const FoundRoute found = SearchRoute(a);
    if (!found) {
        ws.prompts.showMessage(found.result.message, MessageIcon::Critical, kNoRouteTitle);
        return;
    }
    // Read only after a successful search, because the distances were zeroed above.
    ws.shell.setStatusText(kResultsPanel, ShortPathStatusText(a.gDisArray[a.gEndIndex]));
    DrawShortRoute(ws.canvas, ws.view, a.gNLiveArray, found.nodes);
}
