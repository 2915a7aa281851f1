#pragma once

// Helpers shared by the fault, soak and limit tests: file bytes, a disk filled up, and
// field-by-field comparison of the drawing in memory.

#include "model/GraphModel.h"
#include "support/FakePrompts.h"
#include "support/TestMount.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every name in a folder, hidden ones included: a failed write must leave no temporary file.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes filler into the folder until its file system refuses more.
inline void FillFileSystem(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
}

namespace detail
{

template <typename T> QString fieldText(const T& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return QLatin1Char('"') + value + QLatin1Char('"');
    else
        return QString::number(value);
}

} // namespace detail

// The first field in which two drawings differ, "" when they are equal in every field.
inline QString ModelDifference(const GraphModel& a, const GraphModel& b)
{
#define VECTRANA_FIELD(where, x, y, field)                                                         \
    do {                                                                                           \
        if ((x).field != (y).field)                                                                \
            return QStringLiteral("%1 %2: %3 != %4")                                               \
                .arg(where, QStringLiteral(#field), detail::fieldText((x).field),                  \
                     detail::fieldText((y).field));                                                \
    } while (false)
    VECTRANA_FIELD(QStringLiteral("model"), a, b, gNCount);
    VECTRANA_FIELD(QStringLiteral("model"), a, b, gNMaxNum);
    VECTRANA_FIELD(QStringLiteral("model"), a, b, gLCount);
    VECTRANA_FIELD(QStringLiteral("model"), a, b, gLMaxNum);
    if (a.gNArray.size() != b.gNArray.size() || a.gLArray.size() != b.gLArray.size())
        return QStringLiteral("table sizes differ");
    for (size_t i = 1; i < a.gNArray.size(); ++i) {
        const NodeRecord &x = a.gNArray[i], &y = b.gNArray[i];
        const QString where = QStringLiteral("node %1").arg(i);
        VECTRANA_FIELD(where, x, y, Num);
        VECTRANA_FIELD(where, x, y, X);
        VECTRANA_FIELD(where, x, y, Y);
        VECTRANA_FIELD(where, x, y, Radius);
        VECTRANA_FIELD(where, x, y, Color);
        VECTRANA_FIELD(where, x, y, DrawStyle);
        VECTRANA_FIELD(where, x, y, FillColor);
        VECTRANA_FIELD(where, x, y, FillStyle);
        VECTRANA_FIELD(where, x, y, Label);
        VECTRANA_FIELD(where, x, y, Extra1);
        VECTRANA_FIELD(where, x, y, Extra2);
        VECTRANA_FIELD(where, x, y, Extra3);
        VECTRANA_FIELD(where, x, y, Extra4);
        VECTRANA_FIELD(where, x, y, Deleted);
    }
    for (size_t i = 1; i < a.gLArray.size(); ++i) {
        const LineRecord &x = a.gLArray[i], &y = b.gLArray[i];
        const QString where = QStringLiteral("line %1").arg(i);
        VECTRANA_FIELD(where, x, y, Num);
        VECTRANA_FIELD(where, x, y, Color);
        VECTRANA_FIELD(where, x, y, DrawStyle);
        VECTRANA_FIELD(where, x, y, Spare1);
        VECTRANA_FIELD(where, x, y, Fnode);
        VECTRANA_FIELD(where, x, y, Snode);
        VECTRANA_FIELD(where, x, y, Spare2);
        VECTRANA_FIELD(where, x, y, Label);
        VECTRANA_FIELD(where, x, y, Deleted);
    }
#undef VECTRANA_FIELD
    return {};
}

// What a save and a re-open must give back: the live entries in table order, node numbers
// renumbered to positions and line ends following their nodes. The highest line number is
// kept, as the reader keeps the one issued before.
inline GraphModel AfterReload(const GraphModel& saved)
{
    GraphModel out;
    std::vector<int16_t> newPosition(saved.gNArray.size(), 0);
    for (int i = 1; i <= saved.gNCount; ++i) {
        if (saved.gNArray[size_t(i)].isDeleted())
            continue;
        NodeRecord node = saved.gNArray[size_t(i)];
        node.Num = int16_t(out.gNArray.size());
        newPosition[size_t(i)] = node.Num;
        out.gNArray.push_back(node);
    }
    for (int i = 1; i <= saved.gLCount; ++i) {
        LineRecord line = saved.gLArray[size_t(i)];
        if (line.isDeleted())
            continue;
        const auto follow = [&](int16_t end) {
            return saved.isNodePosition(end) ? newPosition[size_t(end)] : int16_t(0);
        };
        line.Fnode = follow(line.Fnode);
        line.Snode = follow(line.Snode);
        out.gLArray.push_back(line);
    }
    out.gNCount = out.gNMaxNum = int16_t(out.gNArray.size() - 1);
    out.gLCount = int16_t(out.gLArray.size() - 1);
    out.gLMaxNum = std::max(saved.gLMaxNum, out.gLCount);
    return out;
}
