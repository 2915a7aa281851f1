#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// What the layout module's cgraph gives back of a DOT document, for the core to map: the first
// graph's nodes and edges in the order of the document, each with the attributes it has (an
// attribute that is empty only because the graph declared it is left out; one set empty where
// its default is another is kept, empty), or the parser's complaint with its line.
struct DotEntry {
    QByteArray name;       // a node's
    QByteArray tail, head; // an edge's ends, by node name
    std::vector<std::pair<QByteArray, QByteArray>> attributes;
};

struct DotSyntax {
    bool parsed = false;
    QString error; // when not parsed: "syntax error near '}'", empty when there was no graph
    qsizetype line = 0;
    bool directed = false;
    std::vector<DotEntry> nodes;
    std::vector<DotEntry> edges;
};
