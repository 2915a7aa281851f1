/*
 * Renames embedded fonts in a finished PDF by working directly on its bytes. Document indexes the
 * cross-reference table once, on construction, and its lookups then return offsets into the same
 * unmodified array. TagFontSubsets walks the font objects, follows each to its descriptor and font
 * program, and gathers the name changes as edits. Only at the end does Document::edited apply them
 * all in one copy, correcting the table and the start offset for the bytes that moved. A document
 * whose table cannot be read is returned as it came.
 */
#include "render/PdfSubsetTags.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; }

// The bytes from at, count of them or all that follow, as far as there are any.
QByteArrayView Bytes(const QByteArray& bytes, qsizetype at, qsizetype count = -1)
{
    // Clamping keeps sliced() in range, so a comparison near the end of the document sees a
    // shorter view and simply fails.
    at = std::clamp<qsizetype>(at, 0, bytes.size());
    const qsizetype left = bytes.size() - at;
    return QByteArrayView(bytes).sliced(at, count < 0 || count > left ? left : count);
}

// A zero byte counts as a delimiter too, because strchr also finds the zero that ends its list.
bool IsDelimiter(char c) { return IsSpace(c) || std::strchr("/[]<>(){}%", c) != nullptr; }

// A span of the document's bytes.
struct Span {
    // Half open: end is one past the last byte, so end - begin is the length.
    qsizetype begin = 0;
    qsizetype end = 0;
};

// A change to the document: removed bytes at an offset replaced by others.
struct Edit {
    // Counted in the original document, whatever other edits come before it. Edits must not
    // overlap.
    qsizetype at = 0;
    qsizetype removed = 0;
    QByteArray inserted;
};

class Document
{
public:
    explicit Document(const QByteArray& pdf) : pdf_(pdf) { readTable(); }

    // False after any early return of readTable, when the index may be only partly filled; check
    // it before using the rest.
    bool readable() const { return readable_; }

    // The written document with the edits made, its table and its start offset moved with them.
    QByteArray edited(std::vector<Edit> edits) const;

    // The dictionary text of an object: everything between "obj" and "stream" or "endobj".
    std::optional<Span> dictionary(int object) const;
    // The bytes of a stream object's data.
    std::optional<Span> streamData(int object) const;
    std::vector<int> objects() const;

    // Where the value of a key of a dictionary begins, past its spaces.
    std::optional<qsizetype> valueOf(Span dictionary, QByteArrayView key) const;
    // The span includes the leading '/', so it is compared with "/Font" and not "Font".
    std::optional<Span> nameOf(Span dictionary, QByteArrayView key) const;
    // An object reference "N G R", or the first one of an array of them.
    std::optional<int> referenceOf(Span dictionary, QByteArrayView key) const;
    // Moves at past the digits it reads, and leaves it alone when there are none.
    std::optional<qsizetype> integerAt(qsizetype& at) const;
    // The first token (a key, or a keyword standing alone) in [at, end) outside strings and
    // comments.
    std::optional<qsizetype> find(QByteArrayView token, qsizetype at, qsizetype end,
                                  bool keyword) const;

private:
    void readTable();
    void skipSpaces(qsizetype& at) const
    {
        while (at < pdf_.size() && IsSpace(pdf_[at]))
            ++at;
    }

    // Held by reference: the array must outlive the Document and stay unchanged, since every
    // stored offset points into it.
    const QByteArray& pdf_;
    bool readable_ = false;
    qsizetype table_ = 0;            // where "xref" begins
    Span startNumber_;               // the offset after "startxref"
    QHash<int, qsizetype> at_;       // the offset of every object in use
    std::vector<qsizetype> entries_; // where each entry in use of the table begins
};

void Document::readTable()
{
    // The last "startxref" is the one in force when the document has several.
    const qsizetype start = pdf_.lastIndexOf("startxref");
    if (start < 0)
        return;
    qsizetype at = start + 9;
    skipSpaces(at);
    startNumber_.begin = at;
    const auto table = integerAt(at);
    startNumber_.end = at;
    if (!table || *table >= start || Bytes(pdf_, *table, 4) != "xref")
        return;
    table_ = *table;
    at = table_ + 4;
    skipSpaces(at);
    // Sections of "first count" and count entries of 20 bytes: "offset(10) gen(5) n|f EOL".
    while (at < start && Bytes(pdf_, at, 7) != "trailer") {
        const auto first = integerAt(at);
        skipSpaces(at);
        const auto count = integerAt(at);
        skipSpaces(at);
        // integerAt stops at 15 digits, so count * 20 still fits a 64-bit qsizetype.
        if (!first || !count || at + *count * 20 > start)
            return;
        for (qsizetype i = 0; i < *count; ++i, at += 20) {
            qsizetype digits = at;
            const auto offset = integerAt(digits);
            // The offset must be exactly ten digits, because edited() overwrites ten bytes in
            // place, and must lie before the table.
            if (!offset || digits != at + 10 || *offset >= table_)
                return;
            // The type letter follows ten digits, a space, five digits and a space: 10 + 1 + 5 + 1
            // = 17.
            if (pdf_[at + 17] != 'n')
                continue; // a free entry
            at_.insert(int(*first + i), *offset);
            entries_.push_back(at);
        }
        skipSpaces(at);
    }
    // The loop ends either at "trailer" or by running up to start; only the first means the table
    // was read whole.
    readable_ = at < start;
}

std::optional<qsizetype> Document::integerAt(qsizetype& at) const
{
    qsizetype value = 0;
    const qsizetype begin = at;
    while (at < pdf_.size() && pdf_[at] >= '0' && pdf_[at] <= '9' && at - begin < 15)
        value = value * 10 + (pdf_[at++] - '0');
    if (at == begin)
        return std::nullopt;
    return value;
}

std::vector<int> Document::objects() const
{
    // QHash has no fixed order; sorting makes the walk the same on every run.
    std::vector<int> numbers(at_.keyBegin(), at_.keyEnd());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<Span> Document::dictionary(int object) const
{
    const auto found = at_.constFind(object);
    if (found == at_.cend())
        return std::nullopt;
    // Only generation 0 is accepted, and the header must stand exactly at the offset the table
    // gives.
    const QByteArray header = QByteArray::number(object) + " 0 obj";
    if (!Bytes(pdf_, *found).startsWith(header))
        return std::nullopt;
    const qsizetype begin = *found + header.size();
    // For an object without a stream this finds the stream of some later object. Searching for
    // "endobj" only up to there settles it: if one comes first, the object ends at it, otherwise
    // the stream is its own.
    const auto stream = find("stream", begin, table_, true);
    const auto end = find("endobj", begin, stream ? *stream : table_, true);
    if (!stream && !end)
        return std::nullopt;
    return Span{begin, end ? *end : *stream};
}

std::optional<qsizetype> Document::find(QByteArrayView token, qsizetype at, qsizetype end,
                                        bool keyword) const
{
    // Strings may nest balanced parentheses, and a backslash hides the next character: in
    // (a\)b(c)) the depth goes 1, 2, 1, 0 and the escaped one is not counted.
    int depth = 0; // of parentheses in a string
    for (; at < end; ++at) {
        const char c = pdf_[at];
        if (depth > 0) {
            if (c == '\\')
                ++at;
            else
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        } else if (c == '(') {
            depth = 1;
        } else if (c == '%') {
            while (at < end && pdf_[at] != '\n' && pdf_[at] != '\r')
                ++at;
        } else if (c == token[0] && Bytes(pdf_, at, token.size()) == token &&
                   (at + token.size() >= pdf_.size() || IsDelimiter(pdf_[at + token.size()])) &&
                   (!keyword || at == 0 || IsDelimiter(pdf_[at - 1]))) {
            // The delimiter required after the token keeps "/Font" from matching "/FontName". With
            // keyword set, one is required before it too, so "stream" is not found inside
            // "endstream".
            return at;
        }
    }
    return std::nullopt;
}

std::optional<Span> Document::streamData(int object) const
{
    const auto dict = dictionary(object);
    // The span of dictionary() ends right on the keyword that closed it, which tells a stream
    // object from a plain one.
    if (!dict || Bytes(pdf_, dict->end, 6) != "stream")
        return std::nullopt;
    qsizetype at = dict->end + 6;
    if (at < pdf_.size() && pdf_[at] == '\r')
        ++at;
    // The data starts after LF or CR LF; a CR alone is refused.
    if (at >= pdf_.size() || pdf_[at] != '\n')
        return std::nullopt;
    ++at;
    std::optional<qsizetype> length;
    // The length may stand in an object of its own. "/Length 12 0 R" leads to object 12, while in
    // "/Length 120 /Filter" no second number follows, so 120 is read directly.
    if (const auto ref = referenceOf(*dict, "/Length")) {
        if (const auto lengthObject = dictionary(*ref)) {
            qsizetype value = lengthObject->begin;
            skipSpaces(value);
            length = integerAt(value);
        }
    } else if (auto value = valueOf(*dict, "/Length")) {
        length = integerAt(*value);
    }
    if (!length || at + *length > table_)
        return std::nullopt;
    qsizetype after = at + *length;
    skipSpaces(after);
    // Finding "endstream" after the data confirms the length.
    if (Bytes(pdf_, after, 9) != "endstream")
        return std::nullopt;
    return Span{at, at + *length};
}

std::optional<qsizetype> Document::valueOf(Span dict, QByteArrayView key) const
{
    auto at = find(key, dict.begin, dict.end, false);
    if (!at)
        return std::nullopt;
    // The result can reach the dictionary's end when nothing follows the key, so nameOf and
    // referenceOf check it before reading.
    qsizetype value = *at + key.size();
    skipSpaces(value);
    return value;
}

std::optional<Span> Document::nameOf(Span dict, QByteArrayView key) const
{
    const auto value = valueOf(dict, key);
    if (!value || *value >= dict.end || pdf_[*value] != '/')
        return std::nullopt;
    // Starts past the '/', which is itself a delimiter and would end the name at once.
    qsizetype end = *value + 1;
    while (end < dict.end && !IsDelimiter(pdf_[end]))
        ++end;
    return Span{*value, end};
}

std::optional<int> Document::referenceOf(Span dict, QByteArrayView key) const
{
    const auto value = valueOf(dict, key);
    if (!value || *value >= dict.end)
        return std::nullopt;
    qsizetype at = *value;
    if (pdf_[at] == '[') {
        ++at;
        skipSpaces(at);
    }
    const auto object = integerAt(at);
    skipSpaces(at);
    const auto generation = integerAt(at);
    skipSpaces(at);
    // The generation must be present but is not returned. "[12 0 R]" gives 12, as does "12 0 R".
    if (!object || !generation || at >= dict.end || pdf_[at] != 'R')
        return std::nullopt;
    return int(*object);
}

QByteArray Document::edited(std::vector<Edit> edits) const
{
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    // Maps an original offset to its place in the output. With 7 bytes inserted at 500 and none
    // removed, 900 becomes 907 and 500 stays 500.
    const auto moved = [&](qsizetype offset) {
        qsizetype by = 0;
        for (const Edit& e : edits)
            if (e.at < offset)
                by += e.inserted.size() - e.removed;
        return offset + by;
    };
    QByteArray out;
    out.reserve(pdf_.size() + 64 * qsizetype(edits.size()));
    qsizetype from = 0;
    for (const Edit& e : edits) {
        out.append(Bytes(pdf_, from, e.at - from));
        out.append(e.inserted);
        from = e.at + e.removed;
    }
    out.append(Bytes(pdf_, from, startNumber_.begin - from));
    out.append(QByteArray::number(moved(table_)));
    out.append(Bytes(pdf_, startNumber_.end));
    // The entries are patched in the output, but their old values are read from the original. They
    // lie before the start offset, so a change in its number of digits does not shift them, and
    // each replacement keeps the ten-byte width: 907 is written as 0000000907.
    for (const qsizetype entry : entries_) {
        qsizetype digits = entry;
        const QByteArray offset = QByteArray::number(moved(*integerAt(digits)));
        out.replace(moved(entry), 10, offset.rightJustified(10, '0'));
    }
    return out;
}

// Six capitals from a digest of the subset's font program.
QByteArray SubsetTag(QByteArrayView program)
{
    const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha1);
    QByteArray tag(6, 'A');
    // The cast to uchar keeps the remainder from going negative: byte 200 gives 200 % 26 = 18, an
    // 'S'.
    for (int i = 0; i < 6; ++i)
        tag[i] = char('A' + uchar(digest[i]) % 26);
    return tag;
}

// The edit that puts tag in front of a name, in place of the tag it has.
Edit Tagged(const QByteArray& pdf, Span name, const QByteArray& tag)
{
    const qsizetype begin = name.begin + 1; // past the '/'
    qsizetype removed = 0;
    // "/ABCDEF+Name" loses the seven bytes "ABCDEF+" before the new tag goes in; "/Name" loses
    // nothing. At least one character must follow the '+'.
    if (name.end - begin > 7 && pdf[begin + 6] == '+' &&
        std::all_of(pdf.begin() + begin, pdf.begin() + begin + 6,
                    [](char c) { return c >= 'A' && c <= 'Z'; }))
        removed = 7;
    return {begin, removed, tag + '+'};
}

} // namespace

QByteArray TagFontSubsets(const QByteArray& pdf)
{
    const Document doc(pdf);
    if (!doc.readable())
        return pdf;
    const auto typeIs = [&](Span dict, QByteArrayView type) {
        const auto name = doc.nameOf(dict, "/Type");
        return name && Bytes(pdf, name->begin, name->end - name->begin) == type;
    };
    // The tag of each embedded descriptor, and the font that names it.
    QHash<int, QByteArray> tags;
    std::vector<Edit> edits;
    const auto tagOf = [&](int descriptor) -> QByteArray {
        // Each descriptor is handled once and its result kept, even an empty one. Fonts sharing a
        // descriptor thus get the same tag, and its own name is not edited twice.
        if (const auto found = tags.constFind(descriptor); found != tags.cend())
            return *found;
        QByteArray tag;
        const auto dict = doc.dictionary(descriptor);
        if (dict && typeIs(*dict, "/FontDescriptor")) {
            std::optional<int> program;
            // The first of the three keys that holds a reference wins.
            for (const char* key : {"/FontFile2", "/FontFile3", "/FontFile"})
                if (!program)
                    program = doc.referenceOf(*dict, key);
            const auto data = program ? doc.streamData(*program) : std::nullopt;
            const auto name = doc.nameOf(*dict, "/FontName");
            if (data && name) {
                tag = SubsetTag(Bytes(pdf, data->begin, data->end - data->begin));
                edits.push_back(Tagged(pdf, *name, tag));
            }
        }
        // An empty tag records that the descriptor has no readable program or no name; its fonts
        // then keep their names.
        tags.insert(descriptor, tag);
        return tag;
    };
    for (const int object : doc.objects()) {
        const auto dict = doc.dictionary(object);
        if (!dict || !typeIs(*dict, "/Font"))
            continue;
        const auto name = doc.nameOf(*dict, "/BaseFont");
        // A composite font and its descendant are both "/Font" objects, and each comes up in this
        // loop. If font 5 has descendant 6 with descriptor 7, both take the tag of 7, which makes
        // three edits in all.
        std::optional<int> descriptor = doc.referenceOf(*dict, "/FontDescriptor");
        if (!descriptor) // a composite font: its descendant has the descriptor
            if (const auto descendant = doc.referenceOf(*dict, "/DescendantFonts"))
                if (const auto inner = doc.dictionary(*descendant))
                    descriptor = doc.referenceOf(*inner, "/FontDescriptor");
        if (!name || !descriptor)
            continue;
        // tagOf may itself add the descriptor's edit, so the list is not in document order;
        // edited() sorts it.
        if (const QByteArray tag = tagOf(*descriptor); !tag.isEmpty())
            edits.push_back(Tagged(pdf, *name, tag));
    }
    return edits.empty() ? pdf : doc.edited(std::move(edits));
}
