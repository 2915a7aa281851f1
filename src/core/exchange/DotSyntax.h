#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// What the layout module's cgraph gives back of a DOT document, for the core to map: the first
// graph's nodes and edges in the order of the document, each with the attributes it has (an
// attribute that is empty only because the graph declared it is left out; one set empty where
// its default is another is kept, empty), or the parser's complaint with its line. The texts
// are cgraph's own, NUL-terminated UTF-8, kept by the parsed graph that the syntax holds until
// it goes: a document's hundreds of thousands of attributes are not copied.
struct DotAttribute {
    const char* name;
    const char* value;
};

struct DotEntry {
    const char* name = nullptr; // a node's
    const char* tail = nullptr; // an edge's ends, by node name
    const char* head = nullptr;
    size_t first = 0; // its attributes in DotSyntax::attributes
    size_t count = 0;
};

struct DotSyntax {
    bool parsed = false;
    QString error;      // when not parsed: "syntax error near '}'", empty when there was no graph
    qsizetype line = 0; // of the error; of the split number when parsed
    // A number that letters followed, which the scanner split in two: "1e" of 1e308 unquoted.
    QString splitNumber;
    bool directed = false;
    std::vector<DotEntry> nodes;
    std::vector<DotEntry> edges;
    std::vector<DotAttribute> attributes;
    std::shared_ptr<void> graph; // what owns the texts

    std::span<const DotAttribute> attributesOf(const DotEntry& e) const
    {
        return {attributes.data() + e.first, e.count};
    }
};
