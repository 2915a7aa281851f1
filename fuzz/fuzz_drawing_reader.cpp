// Bytes in, the reader's verdict out. Every input must end in a clean result or a clean refusal,
// and a drawing that was accepted must survive being written and read again unchanged.
#include "model/DrawingFile.h"
#include "model/NumberText.h"

#include <QBuffer>
#include <QByteArray>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The number conversions on the raw bytes, as a field line would hold them, must agree
    // with the same conversions on the text those bytes read as.
    const QByteArray head = bytes.left(64);
    const QString asText = QString::fromLatin1(head);
    if (StrictInteger(head, -32768, 32767) != StrictInteger(asText, -32768, 32767) ||
        LeadingInteger(head, INT32_MIN, INT32_MAX) != LeadingInteger(asText, INT32_MIN, INT32_MAX))
        std::abort();
    // A line's length takes a shorter way for whole numbers; it must give the general
    // conversion's value to the bit.
    const auto general = float(LeadingNumber(TrimSpaces(asText)).value_or(0.0));
    if (std::bit_cast<uint32_t>(LineWeightFromLabel(asText)) != std::bit_cast<uint32_t>(general) &&
        !(std::isnan(general) && std::isnan(LineWeightFromLabel(asText))))
        std::abort();

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    GraphModel model;
    DrawingRange range;
    if (!OpenDrawing(in, QStringLiteral("fuzz.xy"), model, range))
        return 0;
    if (!CheckModelInvariants(model).isEmpty())
        std::abort();

    // Round trip: what was accepted is written and must read back to the same entries, nodes
    // and lines alike (line ends included, which name nodes by position).
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    DrawingRange written = range;
    if (!WriteDrawingFile(out, model, written))
        return 0; // a text that cannot sit on one line may be refused by the writer
    out.close();
    QBuffer again;
    again.setData(out.data());
    again.open(QIODevice::ReadOnly);
    GraphModel reread;
    DrawingRange rerange;
    if (!OpenDrawing(again, QStringLiteral("fuzz-again.xy"), reread, rerange))
        std::abort();
    if (reread.gNCount != model.gNCount || reread.gLCount != model.gLCount ||
        !CheckModelInvariants(reread).isEmpty())
        std::abort();
    for (int i = 1; i <= model.gNCount; ++i)
        if (!(model.gNArray[i] == reread.gNArray[i]))
            std::abort();
    for (int i = 1; i <= model.gLCount; ++i)
        if (!(model.gLArray[i] == reread.gLArray[i]))
            std::abort();
    return 0;
}
