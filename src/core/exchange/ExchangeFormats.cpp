#include "exchange/ExchangeFormats.h"

#include "model/AtomicSave.h"
#include "model/ByteText.h"
#include "model/FileMessages.h"
#include "model/FileName.h"
#include "model/InputFile.h"
#include "model/SameFile.h"

#include <QFileInfo>

#include <new>
#include <utility>

namespace
{

const QString kWritePhrase = QStringLiteral("Cannot write");
const QString kImportPhrase = QStringLiteral("Cannot import");

// Every input read whole through the one bounded reader, in order; the first that cannot be
// read ends it.
Result ReadInputs(const QStringList& files, std::vector<QByteArray>& bytes)
{
    bytes.resize(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        if (const Result read = ReadInputFile(files[i], bytes[size_t(i)]); !read)
            return InputRefusal(read, kImportPhrase, files[i]);
    return {};
}

// Inputs meant to be files of their own (the tables of a pair) that are one file.
Result InputsApart(const QStringList& files)
{
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = i + 1; j < files.size(); ++j)
            if (Result apart = CheckInputsApart(files[i], files[j], kImportPhrase); !apart)
                return apart;
    return {};
}

// Not there at all: a link that leads nowhere is there, and its read says what is wrong.
bool Absent(const QString& path) { return !FileNameIsTaken(path); }

bool Named(std::span<const FormatOption> options, QStringView option)
{
    for (const FormatOption& o : options)
        if (option == QLatin1StringView(o.name))
            return true;
    return false;
}

} // namespace

QByteArrayView FileHeadOf::bytes() const
{
    if (!head_)
        head_ = FileHead(path_, kClaimBytes);
    return *head_;
}

bool ExchangeFormat::hasExtension(QStringView suffix) const
{
    for (const char* extension : info_.extensions)
        if (extension && suffix.compare(QLatin1StringView(extension), Qt::CaseInsensitive) == 0)
            return true;
    for (const QString& extension : moreExtensions())
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ExchangeFormat::claims(QStringView, const FileHeadOf&) const { return true; }

bool ExchangeFormat::takesOption(QStringView option) const
{
    return Named(importOptions(), option);
}

bool ExchangeFormat::takesExportOption(QStringView option) const
{
    return Named(exportOptions(), option);
}

// Only reached for a format that says it reads or writes and does not: a mistake of ours.
Result ExchangeFormat::read(ImportJob& job) const
{
    return Result::BadInput(QStringLiteral("%1 %2: %3 is not read.")
                                .arg(kImportPhrase, QuotedPath(job.request.in), title()));
}

Result ExchangeFormat::write(ExportJob& job) const
{
    return Result::Unwritable(QStringLiteral("%1 %2: %3 is not written.")
                                  .arg(kWritePhrase, QuotedPath(job.out), title()));
}

Result ExchangeFormat::saveRoutes(const std::vector<GisRoute>&, const QString& out,
                                  const GisPlacement&, QStringList&) const
{
    return Result::Unwritable(
        QStringLiteral("%1 %2: %3 holds no routes.").arg(kWritePhrase, QuotedPath(out), title()));
}

QStringList ExchangeFormat::routeFiles(const QString& out) const { return {out}; }

Result ByteFormat::parse(std::span<const QByteArray>, const QStringList& files, ImportedDrawing&,
                         ImportNotes&) const
{
    return Result::BadInput(QStringLiteral("%1 %2: %3 is not read.")
                                .arg(kImportPhrase, QuotedPath(files.value(0)), title()));
}

Result ByteFormat::parseLinesAlone(const QByteArray&, const QString& file, ImportedDrawing&,
                                   ImportNotes&) const
{
    return Result::BadInput(
        QStringLiteral("%1 %2: %3 is not read.").arg(kImportPhrase, QuotedPath(file), title()));
}

Result ByteFormat::encode(const ExportJob& job, std::vector<QByteArray>&) const
{
    return CannotWrite(job, QStringLiteral("%1 is not written").arg(title()));
}

Result ByteFormat::CannotWrite(const ExportJob& job, const QString& reason)
{
    return Result::Unwritable(
        QStringLiteral("%1 %2: %3.").arg(kWritePhrase, QuotedPath(job.out), reason));
}

Result ByteFormat::read(ImportJob& job) const
{
    const ImportRequest& request = job.request;
    const QStringList inputs = this->inputs(request.in);
    if (Result apart = InputsApart(inputs); !apart)
        return apart;

    // A lines table whose nodes table is not there is an edge list, for a format that reads one;
    // so is a table named by itself where neither table of its pair is (edges.csv).
    const bool pairs = readsLinesAlone() && inputs.size() == 2;
    const bool pairAbsent = pairs && Absent(inputs[0]) && Absent(inputs[1]);
    if (pairAbsent && !Absent(request.in) && !inputs.contains(request.in))
        if (Result apart = CheckOutputsApart({request.in}, {request.out}, kWritePhrase); !apart)
            return apart;
    const QString alone = !pairs                                    ? QString()
                          : Absent(inputs[0]) && !Absent(inputs[1]) ? inputs[1]
                          : pairAbsent && !Absent(request.in)       ? request.in
                                                                    : QString();
    const bool linesAlone = !alone.isEmpty();
    ImportedDrawing imported;
    Result read;
    try {
        std::vector<QByteArray> bytes;
        if (Result got = ReadInputs(linesAlone ? QStringList{alone} : inputs, bytes); !got)
            return got;
        read = linesAlone ? parseLinesAlone(bytes[0], alone, imported, job.notes)
                          : parse(bytes, inputs, imported, job.notes);
    } catch (const std::bad_alloc&) {
        // Memory runs out only for absurd files; that is a refusal like any other.
        return Result::BadInput(QStringLiteral("%1 %2: there is not enough memory to read it.")
                                    .arg(kImportPhrase, QuotedPath(request.in)));
    }
    // The range the file carries is kept as it is, unless --fit moves the nodes.
    if (!request.fit)
        job.carried = imported.range;
    if (read)
        read = BuildDrawing(std::move(imported),
                            ImportPlacement{request.fit, request.flipY, request.layout}, job.model,
                            job.notes);
    if (!read) // a layout that refuses the graph refuses an analysis; the rest is the input's
        return read.kind == ResultKind::Refused ? read : Result::BadInput(read.message);
    return {};
}

Result ByteFormat::write(ExportJob& job) const
{
    std::vector<QByteArray> bytes;
    if (Result encoded = encode(job, bytes); !encoded)
        return encoded;
    std::vector<AtomicSave::FileBytes> files;
    for (size_t i = 0; i < bytes.size(); ++i)
        files.push_back({job.outputs[qsizetype(i)], bytes[i]});
    return AtomicSave::WriteWholeTogether(files, kWritePhrase);
}

bool LooksLikeXml(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    else if (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE"))
        return true; // UTF-16, which only the XML formats are in
    return TrimmedBytes(head).startsWith('<');
}

FormatTable::FormatTable(std::initializer_list<std::span<const ExchangeFormat* const>> parts)
{
    for (const std::span<const ExchangeFormat* const> part : parts)
        for (const ExchangeFormat* format : part)
            entries_.push_back(format);
}

const ExchangeFormat* FormatTable::find(QStringView name) const
{
    for (const ExchangeFormat* format : entries_)
        if (name.compare(format->name(), Qt::CaseInsensitive) == 0)
            return format;
    return nullptr;
}

const ExchangeFormat* FormatTable::forPath(const QString& path) const
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return nullptr;
    const FileHeadOf head(path); // read once, by the first format that asks
    for (const ExchangeFormat* format : entries_)
        if (format->hasExtension(suffix) && format->claims(suffix, head))
            return format;
    return nullptr;
}

QStringList FormatTable::names(const std::function<bool(const ExchangeFormat&)>& which) const
{
    QStringList out;
    for (const ExchangeFormat* format : entries_)
        if (which(*format))
            out << format->name();
    return out;
}
