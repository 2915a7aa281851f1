// The table scanner of the CSV reader: the helpers of its header row and its text, and the slow
// ways of its cells, which the rows take only for the few fields that are not plain digits.
#include "exchange/CsvTable.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteText.h"
#include "model/TextCodec.h"

#include <cmath>

namespace csvtable
{

QString SeparatorName(char separator)
{
    return separator == '\t' ? QStringLiteral("tabs") : QStringLiteral("'%1'").arg(separator);
}

// CR LF counts once, at its LF, and a CR alone counts by itself: in "a\r\nb\rc" with offset 5 the
// result is 2. The look past a CR goes by the row's size, not by offset, so an offset between CR
// and LF does not count that break yet.
qsizetype LineBreaksBefore(QByteArrayView row, qsizetype offset)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < offset; ++i)
        breaks += row[i] == '\n' || (row[i] == '\r' && !(i + 1 < row.size() && row[i + 1] == '\n'));
    return breaks;
}

// Only A to Z in name are folded, so known must be in lower case already; other bytes, those of
// UTF-8 letters included, must match exactly.
bool SameName(QByteArrayView name, const char* known)
{
    const auto n = qsizetype(std::strlen(known));
    if (name.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != known[i])
            return false;
    }
    return true;
}

// The rank is the index of the matching name, 0 to 2, and -1 means no match. A null entry ends a
// list of fewer than three names.
int NameRank(const Column& field, QByteArrayView name)
{
    for (int r = 0; r < 3 && field.names[r]; ++r)
        if (SameName(name, field.names[r]))
            return r;
    return -1;
}

QString WantedColumn(const Column& field)
{
    if (!field.names[1])
        return QStringLiteral("\"%1\"").arg(QLatin1String(field.names[0]));
    QString names = QLatin1String(field.names[0]);
    // The last name gets " or ", those before it a comma: names a, b and c give "a, b or c".
    for (int r = 1; r < 3 && field.names[r]; ++r)
        names += (r + 1 < 3 && field.names[r + 1] ? QStringLiteral(", ") : QStringLiteral(" or ")) +
                 QLatin1String(field.names[r]);
    return QStringLiteral("for %1: %2").arg(QLatin1String(field.holds), names);
}

std::optional<QByteArray> Gb18030AsUtf8(QByteArrayView bytes)
{
    FileTextCodec codec;
    QString text = codec.decode(bytes);
    if (codec.hasError())
        return std::nullopt;
    // A byte order mark left in would become part of the first header name, which would then match
    // no column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

// Lines count from 1, and 0 means that each line decodes by itself. Splitting at the bytes is
// sound because no multi-byte GB18030 character contains a CR or LF.
qsizetype FirstLineNotGb18030(QByteArrayView bytes)
{
    qsizetype line = 1, start = 0;
    // The step at i == size closes a last line that has no line break.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool ends = i == bytes.size() || bytes[i] == '\n' ||
                          (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n'));
        if (!ends)
            continue;
        const QByteArrayView text = bytes.sliced(start, i - start);
        if (!IsAscii(text) && !FileTextCodec::isDecodable(text))
            return line;
        ++line;
        start = i + 1;
    }
    return 0;
}

bool Table::otherInteger(QByteArrayView text, int field, int64_t lo, int64_t hi, int32_t& out) const
{
    const FieldInteger value = ReadFieldInteger(text, lo, hi);
    if (value.refused())
        return refuse(
            QStringLiteral("the %1 is \"%2\", %3")
                .arg(QLatin1String(name(field)), ShownText(text), FieldIntegerFault(text, lo, hi)));
    // An absent value is no fault: out keeps what the caller put there, such as the record's
    // default.
    if (value)
        out = value.value;
    return true;
}

// A bad colour costs only a note, never the table, and out keeps its value; a blank cell passes
// silently.
void Table::otherColour(QByteArrayView text, int field, const char* owner, int32_t& out)
{
    if (const std::optional<int32_t> value = ColourFieldValue(text))
        out = *value;
    else if (!TrimmedBytes(text).isEmpty())
        note(rowLine, ColourLeftOut(owner, name(field), text));
}

bool Table::otherId(int field, ImportedDrawing& drawing, QByteArrayView& text, int32_t& number,
                    bool& whole) const
{
    // This must be asked before trimming, which can move the start of the view away from the start
    // of the copy.
    const bool copied = text.data() == copies[size_t(field)].data();
    text = TrimmedBytes(text);
    if (text.isEmpty())
        return refuse(QStringLiteral("the %1 is empty").arg(QLatin1String(name(field))));
    const std::optional<double> value = PositionNumber(text);
    // The value decides, not the spelling: "1e3" and "7.0" are whole, "2.5" is not and leaves
    // number untouched. The range is tested first because converting a double outside int32_t is
    // undefined.
    whole = value && *value == std::trunc(*value) && *value >= double(kMin32) &&
            *value <= double(kMax32);
    if (whole)
        number = int32_t(*value);
    // The id outlives the row, so text held in the field's copy buffer moves to storage that the
    // drawing owns.
    if (copied)
        text = drawing.resolvedIds.emplace_back(text.data(), size_t(text.size()));
    return true;
}

QString Table::leftOut(size_t field, int rank) const
{
    const char* const taken = known[field].names[ranks[field]];
    const char* const left = known[field].names[rank];
    // Equal ranks mean the same name came twice; otherwise two different names of one field are
    // both present.
    if (rank == ranks[field])
        return QStringLiteral("ignored another column named \"%1\": the first one gives the "
                              "field")
            .arg(QLatin1String(left));
    return QStringLiteral("ignored the column \"%1\": the column \"%2\" gives the field")
        .arg(QLatin1String(left), QLatin1String(taken));
}

Result Table::scannerRefusal() const
{
    return ImportRefusal(file, scanner->errorLine > 0 ? scanner->errorLine : rowLine,
                         scanner->error);
}

// Checks at least up to rowEnd, in stretches of about 64 KiB, so that most rows need no check of
// their own.
void Table::checkAhead(const char* rowEnd)
{
    constexpr qsizetype kStretch = qsizetype(64) * 1024;
    const char* to = textEnd - checkedTo > kStretch ? checkedTo + kStretch : textEnd;
    if (to < rowEnd)
        to = rowEnd;
    if (to < textEnd) {
        // Ending the stretch just after a line feed keeps a multi-byte character from being cut in
        // two and taken for bad UTF-8.
        const void* lineEnd = std::memchr(to, '\n', size_t(textEnd - to));
        to = lineEnd ? static_cast<const char*>(lineEnd) + 1 : textEnd;
    }
    if (const qsizetype bad = FirstBadUtf8(QByteArrayView(checkedTo, to - checkedTo)); bad >= 0) {
        firstBad = checkedTo + bad;
        to = textEnd; // nothing beyond it is read
    }
    checkedTo = to;
}

Result Table::notUtf8(qsizetype line)
{
    if (!mayRecode)
        return ImportRefusal(file, line, QStringLiteral("the text is not UTF-8"));
    std::optional<QByteArray> utf8 = Gb18030AsUtf8(bytes);
    if (!utf8) {
        const qsizetype other = FirstLineNotGb18030(bytes);
        // When the other line is this one, or no single line fails, a second line number would
        // tell nothing more.
        return ImportRefusal(
            file, line,
            other == line || other == 0
                ? QStringLiteral("the text is neither UTF-8 nor GB18030")
                : QStringLiteral("the text is not UTF-8, and line %1 is not GB18030").arg(other));
    }
    recoded = std::move(*utf8);
    recodedLine = line;
    // The empty message is a signal, not a text for the user: ReadTable sees that recoding is
    // wanted, takes recoded and recodedLine, and reads the table again.
    return Result::BadInput(QString());
}

Result Table::missingColumn(int field) const
{
    return ImportRefusal(file, headerRow,
                         QStringLiteral("the header row (separated by %1) has no column %2")
                             .arg(SeparatorName(separator), WantedColumn(known[field])));
}

} // namespace csvtable
