#include "exchange/ExportImport.h"

#include "exchange/ExchangeFields.h"
#include "model/DrawingWriter.h"
#include "model/FileMessages.h"
#include "model/SameFile.h"

#include <QFileInfo>

#include <utility>

namespace
{

const QString kWritePhrase = QStringLiteral("Cannot write");
const QString kImportPhrase = QStringLiteral("Cannot import");

// The drawing of an import written as job.request.out, with the range the file gave, which is
// kept as it is, where it gave one.
Result WriteImported(const ImportJob& job);

} // namespace

DrawingExport::DrawingExport(const ExchangeFormat& format, const QString& drawing,
                             const QString& out)
    : format_(format), drawing_(drawing), out_(out), outputs_(format.files(out))
{
}

Result DrawingExport::open()
{
    if (Result apart = CheckOutputsApart({drawing_}, outputs_, kWritePhrase); !apart)
        return apart;
    if (Result read = OpenDrawing(drawing_, model_, range_); !read)
        return read;
    if (format_.has(ExchangeFormat::XmlText))
        if (const QString unfit = FirstTextUnfitForXml(model_); !unfit.isEmpty())
            return Result::BadInput(
                QStringLiteral("%1 %2: %3 holds a character that %4 cannot hold.")
                    .arg(kWritePhrase, QuotedPath(out_), unfit, format_.title()));
    return {};
}

QStringList DrawingExport::notes() const
{
    return format_.has(ExchangeFormat::Picture) ? QStringList() : LeftOutLineNotes(model_);
}

Result DrawingExport::write(QSize size, const PictureRoute* route) const
{
    writeNotes_.clear();
    ExportJob job{model_, range_, out_,       outputs_,   QFileInfo(drawing_).fileName(),
                  size,   route,  placement_, writeNotes_};
    return format_.write(job);
}

Result ImportDrawing(const ExchangeFormat& format, ImportJob& job)
{
    const ImportRequest& request = job.request;
    if (Result apart = CheckOutputsApart(format.inputs(request.in), {request.out}, kWritePhrase);
        !apart)
        return apart;
    if (Result read = format.read(job); !read)
        return read; // a usage refusal stays one
    return WriteImported(job);
}

namespace
{

Result WriteImported(const ImportJob& job)
{
    const ImportRequest& request = job.request;
    const std::optional<DrawingRange>& carried = job.carried;
    // Else a drawing without nodes shows the fit window, or a small square.
    DrawingRange range = carried ? *carried : DrawingRange{0, 0, 100, 100};
    if (const std::optional<FitWindow>& fit = request.fit)
        range = {float(fit->xmin), float(fit->ymin), float(fit->xmax), float(fit->ymax)};
    Result result = carried ? WriteDrawingFileWithRange(request.out, job.model, range)
                            : WriteDrawingFile(request.out, job.model, range);
    // A text that no drawing can hold is the input's fault, not the output's.
    if (!result && result.kind == ResultKind::BadInput)
        result = Result::BadInput(
            QStringLiteral("%1 %2: %3.").arg(kImportPhrase, QuotedPath(request.in), result.reason),
            result.reason);
    return result;
}

} // namespace
