#include "tool/ToolRun.h"

#include "analysis/FindRoute.h"
#include "analysis/GraphCheck.h"
#include "analysis/MatrixFile.h"
#include "analysis/ShortPath.h"
#include "model/DrawingFile.h"
#include "model/NumberText.h"
#include "render/RenderImage.h"
#include "render/RouteDrawing.h"
#include "tool/CheckFindings.h"
#include "tool/ProgressLine.h"

#include <QImage>
#include <QStringList>

namespace
{

struct Loaded {
    GraphModel model;
    DrawingRange range;
};

// Reads the drawing into loaded: kExitOk, or the exit code once the refusal is printed.
int load(const QString& drawing, Loaded& loaded, ToolOutput& io)
{
    const Result result = OpenDrawing(drawing, loaded.model, loaded.range);
    return result ? kExitOk : ReportFailure(result, io);
}

// The check as the desktop runs it, its messages on the tool's streams; true on a pass.
// A model handed over by value is moved into the copies: the tool needs no second set of labels.
bool check(GraphModel model, AnalysisState& state, ToolOutput& io, CheckStatus status)
{
    const CheckFinding finding = RunGraphCheck(std::move(model), state);
    if (finding == CheckFinding::IsolatedNode) {
        io.err << kIsolatedNodeMessage << Qt::endl;
        io.err << CheckFindingDetail(finding, state) << Qt::endl;
        return false;
    }
    if ((finding == CheckFinding::RepeatedLabel && status != CheckStatus::None) ||
        status == CheckStatus::Always)
        io.out << CheckStatusText(state) << Qt::endl;
    if (finding == CheckFinding::RepeatedLabel) {
        io.err << kRepeatedLabelMessage << Qt::endl;
        io.err << CheckFindingDetail(finding, state) << Qt::endl;
        return false;
    }
    return true;
}

// The check in memory and the search; the route, or nothing once the refusal is printed.
std::optional<std::vector<int16_t>> findRoute(GraphModel model, AnalysisState& state,
                                              const PathLabels& labels, ToolOutput& io)
{
    // The path prints its own status on a pass.
    if (!check(std::move(model), state, io, CheckStatus::OnRefusal))
        return std::nullopt;
    FoundRoute found = FindRoute(state, labels.start, labels.end);
    if (!found) {
        ReportFailure(found.result, io);
        return std::nullopt;
    }
    return std::move(found.nodes);
}

} // namespace

int ExitCodeOf(const Result& result)
{
    switch (result.kind) {
    case ResultKind::Ok:
        return kExitOk;
    case ResultKind::Refused:
        return kExitRefused;
    case ResultKind::BadInput:
    case ResultKind::Unwritable:
    case ResultKind::Cancelled: // nothing was written
        return kExitFileError;
    case ResultKind::WrongUsage:
        return kExitUsage;
    case ResultKind::MissingModule:
        return kExitUnavailable;
    }
    return kExitFileError;
}

int ReportFailure(const Result& result, ToolOutput& io)
{
    if (result.usage())
        io.err << "vectrana-tool: ";
    io.err << result.message << Qt::endl;
    return ExitCodeOf(result);
}

int LoadAndCheck(const QString& drawing, AnalysisState& state, CheckStatus status, ToolOutput& io)
{
    Loaded loaded;
    if (const int code = load(drawing, loaded, io); code != kExitOk)
        return code;
    return check(std::move(loaded.model), state, io, status) ? kExitOk : kExitRefused;
}

int RunCheck(const QString& drawing, ToolOutput& io)
{
    AnalysisState state;
    if (const int code = LoadAndCheck(drawing, state, CheckStatus::Always, io); code != kExitOk)
        return code;
    Result written;
    {
        ProgressLine line(io.err, QStringLiteral("Writing the matrix file"), state.gDisMatrix.n,
                          StandardErrorIsTerminal());
        written = WriteMatrixFile(MatrixFileName(drawing), state.gDisMatrix, QLocale::system(),
                                  [&](int rows) {
                                      line.update(rows);
                                      return true;
                                  });
    }
    if (!written)
        return ReportFailure(written, io);
    return kExitOk;
}

int RunPath(const QString& drawing, const PathLabels& labels, ToolOutput& io)
{
    Loaded loaded;
    if (const int code = load(drawing, loaded, io); code != kExitOk)
        return code;
    AnalysisState state;
    const auto route = findRoute(std::move(loaded.model), state, labels, io);
    if (!route)
        return kExitRefused;
    // The route as one text, sized once and filled in place: 32767 labels appended or joined
    // one by one cost more than the search.
    const QStringView arrow = u" -> ";
    std::vector<QStringView> shown;
    shown.reserve(route->size());
    qsizetype length = 0;
    for (int16_t i : *route) {
        shown.push_back(TrimmedSpaces(state.gNLiveArray[size_t(i)].Label));
        length += shown.back().size() + arrow.size();
    }
    QString names(length, Qt::Uninitialized);
    QChar* at = names.data();
    for (size_t k = 0; k < shown.size(); ++k) {
        if (k > 0)
            at = std::copy(arrow.begin(), arrow.end(), at);
        at = std::copy(shown[k].begin(), shown[k].end(), at);
    }
    names.truncate(at - names.constData());
    io.out << ShortPathStatusText(state.gDisArray[state.gEndIndex]) << Qt::endl;
    io.out << names << Qt::endl;
    return kExitOk;
}

int RunRender(const QString& drawing, const QString& png, QSize size,
              const std::optional<PathLabels>& path, ToolOutput& io)
{
    Loaded loaded;
    if (const int code = load(drawing, loaded, io); code != kExitOk)
        return code;
    AnalysisState state;
    std::optional<std::vector<int16_t>> route;
    if (path) {
        route = findRoute(loaded.model, state, *path, io);
        if (!route)
            return kExitRefused;
    }
    // The route goes over the live canvas the picture was drawn on, as on the desktop.
    const QImage image =
        RenderDrawing(loaded.model, loaded.range, size,
                      route ? RouteOverlay(state.gNLiveArray, *route) : PictureOverlay());
    if (const Result written = SavePng(image, png); !written)
        return ReportFailure(written, io);
    return kExitOk;
}

std::optional<std::vector<int16_t>> FindRouteForTool(const GraphModel& model, AnalysisState& state,
                                                     const PathLabels& labels, ToolOutput& io)
{
    // The by-value parameter of findRoute copies the model here, leaving the caller's own intact
    // for the export that follows.
    return findRoute(model, state, labels, io);
}
