#pragma once

// The snapshot of the last graph check and what the shortest path works on.
struct AnalysisState {
};
