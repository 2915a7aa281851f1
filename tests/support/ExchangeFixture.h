#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include <expat.h>

// A drawing that puts every field to work: Chinese and four-byte labels, texts with the
// characters each format must quote or escape, spare fields, line numbers with gaps, positions
// at the ends of the 16-bit range, colours with high bits.
inline GraphModel MixedDrawing()
{
    GraphModel m;
    const auto node = [&](int16_t x, int16_t y, int16_t r, int32_t color, int16_t style,
                          int32_t fill, int16_t fillStyle, const QString& label,
                          QStringList extras) {
        NodeRecord n;
        n.Num = int16_t(m.gNArray.size());
        n.X = x;
        n.Y = y;
        n.Radius = r;
        n.Color = color;
        n.DrawStyle = style;
        n.FillColor = fill;
        n.FillStyle = fillStyle;
        n.Label = label;
        extras.resize(4);
        n.Extra1 = extras[0];
        n.Extra2 = extras[1];
        n.Extra3 = extras[2];
        n.Extra4 = extras[3];
        m.gNArray.push_back(n);
    };
    node(0, 0, 5, 255, 0, 0xFFFF00, 0, QStringLiteral("甲"), {"a", "", "x,y", "say \"hi\""});
    node(100, 50, 7, 0x00FF00, 1, 0, 4, QStringLiteral(" 北山 "), {"", "line\nfeed", "", "&<>'"});
    node(-32768, 32767, 5, -2147483647 - 1, 2, 0x7FFFFFFF, 7, QStringLiteral("plain"), {});
    node(32767, -32768, 30, 0, 0, 0, 1, QStringLiteral("emoji 😀 ok"), {"", "", "", "\tt"});
    const auto line = [&](int16_t num, int16_t f, int16_t s, const QString& label, int32_t color,
                          int16_t style, int16_t spare1, int16_t spare2) {
        LineRecord l;
        l.Num = num;
        l.Fnode = f;
        l.Snode = s;
        l.Label = label;
        l.Color = color;
        l.DrawStyle = style;
        l.Spare1 = spare1;
        l.Spare2 = spare2;
        m.gLArray.push_back(l);
    };
    line(3, 1, 2, QStringLiteral("12.5km"), 0x123456, 2, -7, 1);
    line(9, 2, 3, QString(), 0, 0, 0, 0);
    line(10, 3, 1, QStringLiteral("7, with comma"), 0, 0, 32767, -32768);
    line(11, 4, 1, QStringLiteral("西 \"q\""), 255, 4, 0, 1);
    m.gNCount = m.gNMaxNum = int16_t(m.gNArray.size() - 1);
    m.gLCount = int16_t(m.gLArray.size() - 1);
    m.gLMaxNum = 11;
    return m;
}

// Writes the drawing as the program saves it; false on failure.
inline bool WriteDrawing(const QString& path, const GraphModel& model)
{
    DrawingRange range;
    return bool(WriteDrawingFile(path, model, range));
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// A program as a user runs it, in folder dir; exit code -1 when it could not run.
inline ToolRun RunProgram(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ToolRun RunTool(const QStringList& args, const QString& dir)
{
    return RunProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool"),
                      args, dir);
}

// A program of the Debian system, or empty when it is not installed.
inline QString SystemProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name,
                                          {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// What expat finds wrong with an XML document ("line N: reason"), or empty when it is
// well-formed: the parser much of the field reads GraphML and SVG with.
inline QString ExpatError(const QByteArray& document)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    QString error;
    if (XML_Parse(parser, document.constData(), int(document.size()), XML_TRUE) != XML_STATUS_OK)
        error = QStringLiteral("line %1: %2")
                    .arg(XML_GetCurrentLineNumber(parser))
                    .arg(QString::fromLatin1(XML_ErrorString(XML_GetErrorCode(parser))));
    XML_ParserFree(parser);
    return error;
}

// Rows of a column "text": texts that XML cannot hold, each named for what it holds.
inline void AddTextsUnfitForXml()
{
    QTest::addColumn<QString>("text");
    const std::pair<const char*, QString> texts[] = {
        {"control character", QStringLiteral("a\x01b")},
        {"escape", QStringLiteral("\x1b[2J")},
        {"nul", QString(QChar(0)) + QStringLiteral("z")},
        {"carriage return", QStringLiteral("one\r\ntwo")},
        {"U+FFFE", QString(QChar(0xFFFE))},
        {"U+FFFF", QStringLiteral("x") + QChar(0xFFFF)},
        {"high surrogate alone", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")},
        {"high surrogate at the end", QStringLiteral("a") + QChar(0xD83D)},
        {"low surrogate alone", QString(QChar(0xDE00)) + QStringLiteral("a")},
        {"low surrogates reversed", QString(QChar(0xDE00)) + QChar(0xD83D)}};
    for (const auto& [name, text] : texts)
        QTest::newRow(name) << text;
}
