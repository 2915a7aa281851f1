// A second peer of a whole `vectrana-tool path` process, as a user of the Boost Graph Library
// would write it with nothing of ours: the drawing read with plain C++ (the whole file at once,
// lines split at CR LF, numbers by std::from_chars), the same two refusals as the check
// (an isolated node, a repeated label), the first line of each ordered pair of nodes as the
// edge, BGL's Dijkstra, and the route printed as path prints it. It takes the drawing's layout
// as the benchmark drawing holds it and does not refuse what a malformed file holds, nor decode
// its texts: a yardstick, not a reader. It links Boost only.
//   path_peer_plain DRAWING START END
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

struct Node {
    long number = 0;
    std::string label;
};

struct Line {
    long from = 0, to = 0;
    std::string label;
};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool isMarker(std::string_view line, const char* upper)
{
    if (line.size() < 5)
        return false;
    for (int k = 0; k < 5; ++k)
        if (std::toupper(static_cast<unsigned char>(line[size_t(k)])) != upper[k])
            return false;
    return true;
}

// The number a field starts with, after its spaces; 0 for none.
template <typename Number> Number leading(std::string_view text)
{
    text = trimmed(text);
    Number value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

long number(std::string_view text) { return leading<long>(text); }

// "##0.##": two decimals, trailing zeros dropped, the point kept.
std::string lengthText(double length)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", length);
    std::string shown = text;
    while (!shown.empty() && shown.back() == '0')
        shown.pop_back();
    return shown == "-0." ? "0." : shown;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 64;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file)
        return 2;
    std::string bytes;
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    std::fclose(file);

    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(std::string_view(bytes).substr(pos, end - pos));
        pos = end + 2;
    }

    std::vector<Node> nodes;
    std::vector<Line> edges;
    for (size_t k = 2; k < lines.size(); ++k) {
        if (isMarker(lines[k], "*NODE") && k + 13 < lines.size()) {
            nodes.push_back({number(lines[k + 1]), std::string(lines[k + 9])});
            k += 13;
        } else if (isMarker(lines[k], "*LINE") && k + 8 < lines.size()) {
            edges.push_back(
                {number(lines[k + 5]), number(lines[k + 6]), std::string(lines[k + 8])});
            k += 8;
        }
    }

    // Line ends name node numbers; the first node of a number is the one they mean.
    std::unordered_map<long, size_t> indexOf;
    for (size_t i = 0; i < nodes.size(); ++i)
        indexOf.emplace(nodes[i].number, i);
    std::vector<bool> touched(nodes.size(), false);
    for (const Line& line : edges)
        for (long end : {line.from, line.to})
            if (auto it = indexOf.find(end); it != indexOf.end())
                touched[it->second] = true;
    std::unordered_set<std::string_view> labels;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!touched[i] || !labels.insert(trimmed(nodes[i].label)).second)
            return 1;

    using Graph =
        boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, double>>;
    Graph g(nodes.size());
    std::unordered_set<unsigned long> pairs;
    for (const Line& line : edges) {
        const auto from = indexOf.find(line.from), to = indexOf.find(line.to);
        if (from == indexOf.end() || to == indexOf.end() || from->second == to->second)
            continue;
        if (!pairs.insert(from->second << 16 | to->second).second)
            continue;
        const auto weight = float(leading<double>(line.label));
        if (weight != 1e9f)
            boost::add_edge(from->second, to->second, double(weight), g);
    }

    size_t start = nodes.size(), end = nodes.size();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (start == nodes.size() && trimmed(nodes[i].label) == argv[2])
            start = i;
        if (end == nodes.size() && trimmed(nodes[i].label) == argv[3])
            end = i;
    }
    if (start == nodes.size() || end == nodes.size())
        return 1;
    std::vector<double> dist(nodes.size());
    std::vector<Graph::vertex_descriptor> pred(nodes.size());
    boost::dijkstra_shortest_paths(g, start,
                                   boost::predecessor_map(pred.data()).distance_map(dist.data()));
    if (pred[end] == end && end != start)
        return 1;
    std::vector<size_t> route;
    for (size_t v = end;; v = pred[v]) {
        route.push_back(v);
        if (pred[v] == v)
            break;
    }
    std::string text = "Short Path:" + lengthText(dist[end]) + "\n";
    for (size_t k = route.size(); k-- > 0;) {
        text += trimmed(nodes[route[k]].label);
        text += k == 0 ? "\n" : " -> ";
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
