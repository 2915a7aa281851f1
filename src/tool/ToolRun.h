#pragma once

#include "model/Result.h"

#include <QSize>
#include <QString>
#include <QTextStream>
#include <cstdint>
#include <optional>
#include <vector>

// Exit codes of vectrana-tool.
enum ToolExit : int {
    kExitOk = 0,
    kExitRefused = 1,   // a finding of the check, a label that names no node, no route
    kExitFileError = 2, // the drawing cannot be read or an output cannot be written
    kExitUsage = 64,
    kExitUnavailable = 69, // a module the command needs cannot be loaded
};

// The exit code of a result's kind: the one place the tool maps them.
int ExitCodeOf(const Result& result);

// Where the tool prints: status texts on out, the system's messages on err.
struct ToolOutput {
    QTextStream& out;
    QTextStream& err;
};

// Prints a result that is not ok as the tool tells it (a wrong usage after the tool's name)
// and returns its exit code.
int ReportFailure(const Result& result, ToolOutput& io);

struct PathLabels {
    QString start;
    QString end;
};

struct AnalysisState;

// Which status text of the check goes to out: none (out carries the command's own rows), the
// one the desktop shows beside a repeated label, or that one and the one of a pass.
enum class CheckStatus { None, OnRefusal, Always };
// Reads the drawing and runs the graph check on it in memory, as the desktop does: kExitOk,
// or the exit code once the failure is printed (a drawing that cannot be read, a finding).
int LoadAndCheck(const QString& drawing, AnalysisState& state, CheckStatus status, ToolOutput& io);

int RunCheck(const QString& drawing, ToolOutput& io);
int RunPath(const QString& drawing, const PathLabels& labels, ToolOutput& io);
int RunRender(const QString& drawing, const QString& png, QSize size,
              const std::optional<PathLabels>& path, ToolOutput& io);

struct GraphModel;
// The check in memory and the search between two labels, as path and render run them: the
// route (node indices into state.gNLiveArray), or nothing once the refusal is printed.
std::optional<std::vector<int16_t>> FindRouteForTool(const GraphModel& model, AnalysisState& state,
                                                     const PathLabels& labels, ToolOutput& io);
