// Thousands of seeded random operations through the real mouse dispatcher and menu commands on
// a drawing of a few thousand nodes, with Save and re-Open cycles. After every operation the
// model keeps its promises; after every re-Open the live entries are those that were saved.
//
// VECTRANA_SOAK_OPERATIONS and VECTRANA_SOAK_SEED override the run's length and seed; a failure
// names the seed and the operation, so that it can be replayed.

#include "ReliabilityFixture.h"
#include "analysis/MatrixFile.h"
#include "analysis/ShortPath.h"
#include "commands/AnalysisCommands.h"
#include "commands/DocumentCommands.h"
#include "model/NumberText.h"
#include "render/QImageCanvas.h"
#include "tools/ToolCommands.h"
#include "workspace/Workspace.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <random>

namespace
{

// About 15 s here, and twice that under the sanitizers: most of the time goes to painting.
constexpr int kDefaultOperations = 6000;
constexpr uint32_t kDefaultSeed = 20240607;

int EnvironmentNumber(const char* name, int fallback)
{
    // An unset, non-numeric, zero or negative value gives the fallback, and so does one too large
    // for an int. A seed above 2147483647 is thus replaced by the default.
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

constexpr int kCanvasWidth = 800, kCanvasHeight = 600;
// The template's range: at 0.4 pixels per unit the whole range fills the canvas.
const QByteArray kTemplate = "*range\r\n0,0,2000,1500\r\n";

// Texts a user may type into a label box, the awkward ones included.
const QStringList kLabelTexts = {
    QString(),
    QStringLiteral(" "),
    QStringLiteral("   "),
    QStringLiteral("12"),
    QStringLiteral(" 7.5 "),
    QStringLiteral("3abc"),
    QStringLiteral("节点"),
    QStringLiteral("长江大桥 5"),
    QStringLiteral("😀 emoji"),
    QStringLiteral("*node"),
    QStringLiteral("*LINE 4"),
    QStringLiteral("a\nb"),
    QStringLiteral("x,y"),
    QStringLiteral("-0"),
    QString(120, QChar(u'宽')),
};

// The order matters to Soak::step, which picks by index: 1 to 8 are the editing tools, kToolLine
// to kToolLineLabel, and 0 to 13 is the whole array. A new mode needs those bounds adjusted.
const ToolMode kModes[] = {kToolNone,      kToolLine,    kToolNode,    kToolMoveNode,
                           kToolMoveLine,  kToolDelNode, kToolDelLine, kToolNodeLabel,
                           kToolLineLabel, kToolZoomIn,  kToolZoomOut, kToolPan,
                           kToolZoomAll,   kToolZoomWin};

// Lines joining the same two nodes, or a node to itself: the line tools refuse both.
QString LineDefects(const GraphModel& m)
{
    std::vector<std::pair<int16_t, int16_t>> pairs;
    pairs.reserve(size_t(m.gLCount));
    // Entries are numbered from 1, and an end of 0 means no node. Deleted entries keep their place
    // in the table and have to be skipped.
    for (int i = 1; i <= m.gLCount; ++i) {
        const LineRecord& line = m.gLArray[size_t(i)];
        if (line.isDeleted())
            continue;
        if (line.Fnode == 0 || line.Snode == 0 || line.Fnode == line.Snode)
            return QStringLiteral("line %1 runs %2 -> %3").arg(i).arg(line.Fnode).arg(line.Snode);
        pairs.emplace_back(std::min(line.Fnode, line.Snode), std::max(line.Fnode, line.Snode));
    }
    std::sort(pairs.begin(), pairs.end());
    const auto twin = std::adjacent_find(pairs.begin(), pairs.end());
    if (twin != pairs.end())
        return QStringLiteral("two lines join %1 and %2").arg(twin->first).arg(twin->second);
    return {};
}

// What the tools change, summed up so that a gesture's effect shows as a difference.
struct Footprint {
    int nodes = 0, lines = 0; // live entries
    // The table counts, which include deleted entries. A deletion shows in the live counts above,
    // a new entry in these.
    int16_t nodeCount = 0, lineCount = 0;
    // Running sums over the live entries in table order. They serve only to notice a change for
    // the statistics, so a rare collision would merely miss one count.
    uint64_t positions = 0, ends = 0, nodeLabels = 0, lineLabels = 0;
    float viewXmin = 0, viewYmax = 0;
    double scale = 0;
};

Footprint FootprintOf(const Workspace& ws)
{
    Footprint f;
    const GraphModel& m = ws.model;
    f.nodeCount = m.gNCount;
    f.lineCount = m.gLCount;
    for (int i = 1; i <= m.gNCount; ++i) {
        const NodeRecord& n = m.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        ++f.nodes;
        // The casts to uint16_t keep a negative coordinate from spilling into the upper bits: X =
        // -1 packs as 65535. For a first node at X = 1, Y = 2 the sum becomes 65538. The
        // multiplication makes the order count, and its unsigned overflow is well defined.
        f.positions = f.positions * 1000003 + uint64_t(uint16_t(n.X)) * 65536 + uint16_t(n.Y);
        f.nodeLabels = f.nodeLabels * 1000003 + qHash(n.Label);
    }
    for (int i = 1; i <= m.gLCount; ++i) {
        const LineRecord& l = m.gLArray[size_t(i)];
        if (l.isDeleted())
            continue;
        ++f.lines;
        // Both ends are packed in their stored order, so moving either end, or swapping the two,
        // changes the sum.
        f.ends = f.ends * 1000003 + uint64_t(uint16_t(l.Fnode)) * 65536 + uint16_t(l.Snode);
        f.lineLabels = f.lineLabels * 1000003 + qHash(l.Label);
    }
    f.viewXmin = ws.view.mViewXmin;
    f.viewYmax = ws.view.mViewYmax;
    f.scale = ws.view.mScale;
    return f;
}

// The change a gesture in a tool mode exists to make, or nothing when it made none.
QString EffectOf(int32_t mode, const Footprint& a, const Footprint& b)
{
    // Exact comparison of floating-point values is intended: both sides are copies of stored view
    // fields, so an untouched view compares equal.
    const bool viewMoved =
        a.viewXmin != b.viewXmin || a.viewYmax != b.viewYmax || a.scale != b.scale;
    switch (mode) {
    case kToolNode:
        return b.nodeCount > a.nodeCount ? QStringLiteral("node placed") : QString();
    case kToolLine:
        return b.lineCount > a.lineCount ? QStringLiteral("line drawn") : QString();
    case kToolMoveNode:
        // The live count must be the same, because adding or deleting a node would change the
        // position sum too. The same holds for line ends below.
        return a.nodes == b.nodes && a.positions != b.positions ? QStringLiteral("node moved")
                                                                : QString();
    case kToolMoveLine:
        return a.lines == b.lines && a.ends != b.ends ? QStringLiteral("line end moved")
                                                      : QString();
    case kToolDelNode:
        return b.nodes < a.nodes ? QStringLiteral("node deleted") : QString();
    case kToolDelLine:
        return b.lines < a.lines ? QStringLiteral("line deleted") : QString();
    case kToolNodeLabel:
        return a.nodeLabels != b.nodeLabels ? QStringLiteral("node labelled") : QString();
    case kToolLineLabel:
        return a.lineLabels != b.lineLabels ? QStringLiteral("line labelled") : QString();
    case kToolZoomIn:
        return viewMoved ? QStringLiteral("zoomed in") : QString();
    case kToolZoomOut:
        return viewMoved ? QStringLiteral("zoomed out") : QString();
    case kToolPan:
        return viewMoved ? QStringLiteral("panned") : QString();
    case kToolZoomWin:
        return viewMoved ? QStringLiteral("zoomed to a window") : QString();
    // kToolNone and kToolZoomAll end up here. Their gestures are counted by mode, but no effect is
    // demanded of them in kEffects.
    default:
        return {};
    }
}

// Every effect the run means to bring about; a run in which one never happened tested less
// than it claims (clicks that all miss, a tool never chosen).
const QStringList kEffects = {
    QStringLiteral("node placed"),
    QStringLiteral("line drawn"),
    QStringLiteral("node moved"),
    QStringLiteral("line end moved"),
    QStringLiteral("node deleted"),
    QStringLiteral("line deleted"),
    QStringLiteral("node labelled"),
    QStringLiteral("line labelled"),
    QStringLiteral("zoomed in"),
    QStringLiteral("zoomed out"),
    QStringLiteral("panned"),
    QStringLiteral("zoomed to a window"),
    QStringLiteral("nodes auto-labelled"),
    QStringLiteral("  routes found"),
    QStringLiteral("  no route"),
    QStringLiteral("saved and re-opened"),
    QStringLiteral("saved as and re-opened"),
};

// Holds one workspace with its fakes and drives it by random choices. step() and the longer
// operations return a description of what went wrong, and an empty text means success. The caller
// stops at the first failure, so the code after a check may rely on it having passed.
class Soak
{
public:
    explicit Soak(uint32_t seed) : rng(seed)
    {
        ws.scene.mPenColor = kBlack;
        // Drawing in XOR mode with this value turns the background into the pen colour, and
        // drawing the same again restores it. It has to be recomputed if either colour changes.
        ws.scene.mXorColor = canvas.BackColor() ^ kBlack;
    }

    QTemporaryDir dir;
    QImageCanvas canvas{kCanvasWidth, kCanvasHeight};
    FakePrompts prompts;
    FakeShell shell;
    // Members are initialised in the order of declaration, so the folder, canvas, prompts and
    // shell must stay above the workspace that is built from them.
    Workspace ws{canvas, prompts, shell, dir.path()};
    // The single source of randomness in the run, which is what makes a seed replayable. Adding,
    // removing or reordering a draw changes everything after it. The standard leaves the
    // algorithms of the distributions open, so another standard library may give another run for
    // the same seed.
    std::mt19937 rng;
    // Also holds the effects named in kEffects, under exactly the same spelling.
    std::map<QString, int> counts; // operations run, by kind
    int reopens = 0;
    int renamed = 0;

    // Both bounds are included.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    QPointF pixelOf(int16_t x, int16_t y) const
    {
        int64_t px, py;
        xyW2S(ws.view, x, y, px, py);
        return QPointF(double(px) + 0.5, double(py) + 0.5);
    }
    // Draws numbers until one hits a live entry. The result is 0 when the table is empty or 20
    // draws hit only deleted entries, so callers must treat 0 as "none". With half the table
    // deleted, that happens about once in a million calls.
    int randomLive(bool nodes)
    {
        const int count = nodes ? ws.model.gNCount : ws.model.gLCount;
        for (int tries = 0; count > 0 && tries < 20; ++tries) {
            const int i = uniform(1, count);
            if (nodes ? !ws.model.gNArray[size_t(i)].isDeleted()
                      : !ws.model.gLArray[size_t(i)].isDeleted())
                return i;
        }
        return 0;
    }
    // Returns 0 when 40 attempts find no such node, which doesn't prove that there is none.
    int randomUnlinked()
    {
        for (int tries = 0; tries < 40; ++tries)
            if (const int n = randomLive(true); n && !IsNodeLinked(ws.model, int16_t(n)))
                return n;
        return 0;
    }
    // Near a live node, on a live line's middle, or anywhere (a little beyond the edges too).
    QPointF randomTarget()
    {
        // Of ten values, 0 to 5 aim at a node, 6 and 7 at the middle of a line, and 8 and 9
        // anywhere. When no live entry turns up, the first two kinds also fall through to the last
        // line.
        const int kind = uniform(0, 9);
        if (kind < 6) {
            if (const int n = randomLive(true)) {
                const NodeRecord& node = ws.model.gNArray[size_t(n)];
                // Kind 0 strays up to 9 pixels each way, to try near misses. The others stay
                // within 0.9 of a pixel.
                return pixelOf(node.X, node.Y) +
                       QPointF(uniform(-3, 3), uniform(-3, 3)) * (kind == 0 ? 3 : 0.3);
            }
        } else if (kind < 8) {
            if (const int l = randomLive(false)) {
                const LineRecord& line = ws.model.gLArray[size_t(l)];
                // A live line has two valid ends here, because step() checks the model and
                // LineDefects after every operation.
                const NodeRecord& a = ws.model.gNArray[size_t(line.Fnode)];
                const NodeRecord& b = ws.model.gNArray[size_t(line.Snode)];
                return (pixelOf(a.X, a.Y) + pixelOf(b.X, b.Y)) / 2;
            }
        }
        // Reaches 20 pixels past each edge, so presses and releases outside the canvas occur too.
        return QPointF(uniform(-20, kCanvasWidth + 20), uniform(-20, kCanvasHeight + 20));
    }
    // No value stands for a box that was dismissed, which differs from confirming an empty text.
    // Of the calls, 15% dismiss, 25.5% (0.85 x 0.3) give a plain number and the rest take one of
    // the listed texts.
    std::optional<QString> randomLabel()
    {
        if (chance(0.15))
            return std::nullopt; // closed by its frame
        if (chance(0.3))
            return QString::number(uniform(0, 999));
        return kLabelTexts[uniform(0, int(kLabelTexts.size()) - 1)];
    }

    void click(QPointF p, int button = kMouseLeft)
    {
        CanvasMouseMove(ws, kMouseNone, float(p.x()), float(p.y()));
        CanvasMouseDown(ws, button, float(p.x()), float(p.y()));
        CanvasMouseUp(ws, button, float(p.x()), float(p.y()));
    }

    // A press, maybe a drag, and a release with some button, in the current tool mode.
    void gesture()
    {
        const int roll = uniform(0, 99);
        // 80% left, 12% right and 8% middle button.
        const int button = roll < 80 ? kMouseLeft : roll < 92 ? kMouseRight : kMouseMiddle;
        // Only a node that no line touches can be deleted: aim at one now and then.
        const int unlinked =
            ws.tool.gToolMode == kToolDelNode && chance(0.5) ? randomUnlinked() : 0;
        const QPointF from = unlinked ? pixelOf(ws.model.gNArray[size_t(unlinked)].X,
                                                ws.model.gNArray[size_t(unlinked)].Y)
                                      : randomTarget();
        // In seven of ten gestures the release is where the press was. The others drag to a second
        // random target, which may lie outside the canvas.
        const QPointF to = chance(0.3) ? randomTarget() : from;
        // Scripted for every gesture, whether or not the mode asks for a label. step() discards an
        // answer that was not used.
        prompts.labelAnswers = {randomLabel()};
        // Read before the press, so that the effect is judged by the tool the gesture began with.
        const int32_t mode = ws.tool.gToolMode;
        const Footprint before = FootprintOf(ws);
        CanvasMouseMove(ws, kMouseNone, float(from.x()), float(from.y()));
        CanvasMouseDown(ws, button, float(from.x()), float(from.y()));
        // A halfway point makes the drag arrive in more than one move, so rubber-band drawing is
        // exercised as well.
        if (to != from)
            CanvasMouseMove(ws, button, float((from.x() + to.x()) / 2),
                            float((from.y() + to.y()) / 2));
        CanvasMouseMove(ws, button, float(to.x()), float(to.y()));
        CanvasMouseUp(ws, button, float(to.x()), float(to.y()));
        ++counts[QStringLiteral("gesture in mode %1").arg(mode)];
        if (const QString effect = EffectOf(mode, before, FootprintOf(ws)); !effect.isEmpty())
            ++counts[effect];
    }

    void shortestPath()
    {
        // About one label in ten belongs to no node on purpose, so that the search also meets
        // names it cannot find. The braced lists below evaluate their calls from left to right,
        // which keeps the draws reproducible.
        const auto label = [&]() {
            const int n = randomLive(true);
            return n && chance(0.9) ? ws.model.gNArray[size_t(n)].Label : QStringLiteral("nobody");
        };
        prompts.shortPathDialogs = {{{label(), label()}, {label(), label()}}};
        mnuCalDis(ws);
    }

    // Now and then the user tidies the drawing until it passes: every node that no line touches
    // deleted, repeated labels made unique. Then the check writes its matrix and the search
    // runs on it.
    QString tidyCheckAndSearch()
    {
        // Edits the model directly instead of through the tools, so the view is not involved.
        GraphModel& m = ws.model;
        QSet<QString> seen;
        for (int i = 1; i <= m.gNCount; ++i) {
            NodeRecord& node = m.gNArray[size_t(i)];
            if (node.isDeleted())
                continue;
            // Deleting a node here cannot unlink another one, since it had no lines. One pass over
            // the table is therefore enough.
            if (!IsNodeLinked(m, int16_t(i)))
                DeleteNodeAt(m, int16_t(i));
            else if (seen.contains(TrimSpaces(node.Label)))
                node.Label = QStringLiteral("P%1").arg(++renamed); // never issued before
            seen.insert(TrimSpaces(node.Label));
        }
        // step() has emptied the message list, so any message now comes from this check.
        mnuCal(ws);
        if (!prompts.messages.isEmpty())
            return QStringLiteral("the tidy drawing was refused: ") + prompts.messages[0].text;
        if (!shell.menus.value(MenuItem::CalDis))
            return QStringLiteral("the tidy drawing's check did not enable the shortest path");
        const QByteArray matrix =
            FileBytes(ResolveInProgramFolder(dir.path(), MatrixFileName(ws.document.gCurFile)));
        // One row per live node, each ended by CR LF: 2000 live nodes must give 2000 line ends.
        if (matrix.count("\r\n") != ws.analysis.gNLiveCount)
            return QStringLiteral("the matrix file has %1 rows for %2 nodes")
                .arg(matrix.count("\r\n"))
                .arg(ws.analysis.gNLiveCount);
        // Drops the text of an earlier search, which could otherwise be taken for the result of
        // this one.
        shell.status.remove(2);
        // Half the searches follow a line, so that a route surely exists.
        int from = randomLive(true), to = randomLive(true);
        if (const int l = randomLive(false); l && chance(0.5)) {
            from = m.gLArray[size_t(l)].Fnode;
            to = m.gLArray[size_t(l)].Snode;
        }
        // No live node was found, so there is nothing to search. That isn't a failure.
        if (from == 0 || to == 0)
            return {};
        prompts.shortPathDialogs = {{{m.gNArray[size_t(from)].Label, m.gNArray[size_t(to)].Label}}};
        mnuCalDis(ws);
        const bool found = shell.status.value(2).startsWith(QStringLiteral("Short Path:"));
        const bool noRoute =
            prompts.messages.size() == 1 && prompts.messages[0].text == kNoRouteMessage;
        // Exactly one of the two must hold. Equal values mean that both or neither showed up.
        if (found == noRoute)
            return QStringLiteral(
                       "the search from node %1 to %2 showed neither a route nor its message")
                .arg(from)
                .arg(to);
        // The leading spaces are part of the key and must match kEffects. They are trimmed only in
        // the final failure text.
        ++counts[found ? QStringLiteral("  routes found") : QStringLiteral("  no route")];
        return {};
    }

    // Save (or Save As to a fresh name) and open the file again: the live entries come back.
    QString saveAndReopen(bool saveAs)
    {
        QString path = ws.document.gCurFile;
        if (saveAs) {
            // reopens grows with every completed Open, and a failure before that ends the run, so
            // the name is new each time.
            path = dir.filePath(QStringLiteral("soak-%1.xy").arg(reopens));
            prompts.saveFiles = {path};
            mnuSaveAs(ws);
        } else {
            mnuSave(ws);
        }
        if (!prompts.messages.isEmpty())
            return QStringLiteral("saving reported: ") + prompts.messages[0].text;
        // Taken after saving and before opening, because mnuOpen replaces the model. It is the
        // saved model in the form a reload should give it.
        const GraphModel expected = AfterReload(ws.model);
        const DrawingRange savedRange = ws.range;
        // The current file may be a bare name such as "soak.xy", which has to be resolved against
        // the program folder. Save As supplies a full path.
        prompts.openFiles = {ResolveInProgramFolder(dir.path(), path)};
        mnuOpen(ws);
        ++reopens;
        if (!prompts.messages.isEmpty())
            return QStringLiteral("opening reported: ") + prompts.messages[0].text;
        if (const QString d = ModelDifference(expected, ws.model); !d.isEmpty())
            return QStringLiteral("after re-Open, ") + d;
        if (!(ws.range == savedRange))
            return QStringLiteral("after re-Open the range differs from the one saved");
        return {};
    }

    // One random operation; returns what went wrong, if anything did.
    QString step()
    {
        // Messages are judged per operation, so those of the previous one must go first.
        prompts.messages.clear();
        // In thousandths: 700 gestures, 240 tool choices, 15 auto labels, 7 plain checks, 3 tidy
        // checks with a search, 10 searches, 20 saves and 5 saves under a new name. In 6000
        // operations the tidy check comes up about 18 times.
        const int roll = uniform(0, 999);
        QString failure;
        if (roll < 700) {
            gesture();
        } else if (roll < 940) {
            // Mostly the editing tools, and a zoom or pan now and then.
            const ToolMode mode = chance(0.75) ? kModes[uniform(1, 8)] : kModes[uniform(0, 13)];
            ChooseTool(ws, mode);
            ++counts[QStringLiteral("choose tool")];
        } else if (roll < 955) {
            const Footprint before = FootprintOf(ws);
            mnuNodeAutoLabel(ws);
            ++counts[QStringLiteral("auto label")];
            if (before.nodeLabels != FootprintOf(ws).nodeLabels)
                ++counts[QStringLiteral("nodes auto-labelled")];
        } else if (roll < 962) {
            mnuCal(ws);
            ++counts[QStringLiteral("graph check")];
        } else if (roll < 965) {
            failure = tidyCheckAndSearch();
            ++counts[QStringLiteral("tidy, graph check passed, shortest path")];
        } else if (roll < 975) {
            shortestPath();
            ++counts[QStringLiteral("shortest path")];
        } else if (roll < 995) {
            failure = saveAndReopen(false);
            ++counts[QStringLiteral("save and re-open")];
            // Adds 1 on success and 0 on failure. This is the entry kEffects asks for, while the
            // line above counts attempts.
            counts[QStringLiteral("saved and re-opened")] += failure.isEmpty();
        } else {
            failure = saveAndReopen(true);
            ++counts[QStringLiteral("save as and re-open")];
            counts[QStringLiteral("saved as and re-opened")] += failure.isEmpty();
        }
        // Unused answers must not reach the next operation, where they would reply to a question
        // they were not written for.
        prompts.labelAnswers.clear();
        prompts.shortPathDialogs.clear();
        if (!failure.isEmpty())
            return failure;
        // No file operation fails on a healthy disk.
        for (const ShownMessage& m : prompts.messages)
            if (m.text.startsWith(QStringLiteral("Cannot")))
                return QStringLiteral("unexpected message: ") + m.text;
        if (const QString broken = CheckModelInvariants(ws.model); !broken.isEmpty())
            return broken;
        if (const QString broken = LineDefects(ws.model); !broken.isEmpty())
            return broken;
        // A tool's progress through its clicks has to stay between 0 and 2, whatever buttons and
        // mode changes came in between.
        if (ws.tool.mStep < 0 || ws.tool.mStep > 2)
            return QStringLiteral("step %1").arg(ws.tool.mStep);
        return {};
    }
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void randomOperations()
    {
        const int operations = EnvironmentNumber("VECTRANA_SOAK_OPERATIONS", kDefaultOperations);
        const uint32_t seed = uint32_t(EnvironmentNumber("VECTRANA_SOAK_SEED", int(kDefaultSeed)));
        Soak soak(seed);
        Workspace& ws = soak.ws;
        QVERIFY(soak.dir.isValid());
        // The template must exist before New, whose scripted dialog names it.
        QVERIFY(PutFile(soak.dir.filePath(QStringLiteral("blank.xym")), kTemplate));
        soak.prompts.newDialogs = {{{QStringLiteral("soak"), QStringLiteral("blank.xym")}}};
        mnuNew(ws);
        QCOMPARE(ws.document.gCurFile, QStringLiteral("soak.xy"));

        // A grid of nodes placed by clicks, each row joined into a chain by the line tool.
        QElapsedTimer timer;
        timer.start();
        // 60 x 45 = 2700 nodes. They run from (40, 40) to (1810, 1360), inside the range of 2000 x
        // 1500, and at 0.4 pixels per unit neighbours are 12 pixels apart.
        constexpr int kColumns = 60, kRows = 45, kSpacing = 30;
        ChooseTool(ws, kToolNode);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                soak.click(soak.pixelOf(int16_t(40 + c * kSpacing), int16_t(40 + r * kSpacing)));
        // Proves that every click placed a node. The numbering used for the lines below relies on
        // it.
        QCOMPARE(int(ws.model.gNCount), kColumns * kRows);
        ChooseTool(ws, kToolLine);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c + 1 < kColumns; ++c) {
                // Nodes were placed row by row and are numbered from 1, so row 1, column 0 is node
                // 61 and its right neighbour 62.
                const NodeRecord& a = ws.model.gNArray[size_t(r * kColumns + c + 1)];
                const NodeRecord& b = ws.model.gNArray[size_t(r * kColumns + c + 2)];
                soak.click(soak.pixelOf(a.X, a.Y));
                soak.click(soak.pixelOf(b.X, b.Y));
            }
        // Each row of 60 nodes takes 59 lines, and 45 rows make 2655.
        QCOMPARE(int(ws.model.gLCount), (kColumns - 1) * kRows);
        QVERIFY(soak.prompts.messages.isEmpty());
        const qint64 seeding = timer.restart();

        int highestNodes = 0;
        for (int i = 1; i <= operations; ++i) {
            // The run stops at the first failure, before later operations can blur the state that
            // caused it.
            const QString failure = soak.step();
            QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1, operation %2 of %3: %4")
                                                       .arg(seed)
                                                       .arg(i)
                                                       .arg(operations)
                                                       .arg(failure)));
            highestNodes = std::max(highestNodes, int(ws.model.gNCount));
        }
        // The last edits are saved and read back too.
        const QString last = soak.saveAndReopen(false);
        QVERIFY2(last.isEmpty(), qPrintable(last));

        qInfo().noquote() << QStringLiteral(
                                 "seed %1: %2 operations in %3 ms after %4 ms of seeding; "
                                 "%5 re-opens; nodes at most %6, at the end %7 nodes and "
                                 "%8 lines in the tables")
                                 .arg(seed)
                                 .arg(operations)
                                 .arg(timer.elapsed())
                                 .arg(seeding)
                                 .arg(soak.reopens)
                                 .arg(highestNodes)
                                 .arg(ws.model.gNCount)
                                 .arg(ws.model.gLCount);
        for (const auto& [kind, count] : soak.counts)
            qInfo().noquote() << "  " << kind << count;
        QStringList neverHappened;
        // Indexing the map adds a zero entry for a missing effect, so this comes after the counts
        // are printed. A run shortened through the environment can fail here simply because a rare
        // operation was not drawn.
        for (const QString& effect : kEffects)
            if (soak.counts[effect] == 0)
                neverHappened << effect.trimmed();
        QVERIFY2(neverHappened.isEmpty(),
                 qPrintable(QStringLiteral("seed %1: never happened: %2")
                                .arg(seed)
                                .arg(neverHappened.join(QStringLiteral(", ")))));
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
