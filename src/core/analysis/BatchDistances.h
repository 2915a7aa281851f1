#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/BatchOptions.h"

#include <QtGlobal>

// The shortest distance between every ordered pair of node indices of one snapshot, row by
// row, each row the distances of the search from its node.
enum class DistanceFormat {
    // The graph check's matrix file form: the single-precision print form of each distance,
    // 1E+09 where there is no route, CR LF after each row, in the file's code page.
    Mat,
    // UTF-8 CSV: a header of an empty field and the labels, then per node its label and its
    // distances as LengthText writes them, empty where there is no route. The same bytes in
    // every locale.
    Csv,
};

// A size the output cannot exceed, from the node count, the labels and the lengths alone.
qint64 DistanceRowsBound(const AnalysisState& state, DistanceFormat format, const QLocale& locale);
// The exact size of the output: runs every search, so only for when the bound is too high.
qint64 DistanceRowsExactSize(const AnalysisState& state, DistanceFormat format,
                             const BatchOptions& options);

// Streams the rows, in order; false when the sink stopped it.
bool WriteDistanceRows(const AnalysisState& state, DistanceFormat format,
                       const BatchOptions& options, const RowSink& sink);
