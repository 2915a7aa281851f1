/*
 * Defines the picture formats and joins them with the graph, street and GIS formats in one table,
 * which the lookups by name and by path both search. Each picture format carries a pointer to the
 * function that draws it. That pointer decides which options the format offers and whether encode
 * draws or leaves the job to the base class.
 */
#include "formats/Formats.h"

#include "render/RouteDrawing.h"
#include "render/VectorPicture.h"
#include "streets/StreetFormat.h"

namespace
{

using E = ExchangeFormat;

const FormatOption kPictureOptions[] = {
    {"--size", "WxH", "the picture's size in pixels ({pictures}; default 800x600)"},
    {"--path", "START END", "draw the shortest route in green ({pictures})"},
};

// A picture of the drawing at a size, with a route drawn over it when one is given.
class PictureFormat final : public ByteFormat
{
public:
    using Maker = QByteArray (*)(const GraphModel&, const DrawingRange&, QSize, const QString&,
                                 const PictureOverlay&);
    // make: nullptr for a picture that export does not write.
    PictureFormat(const Info& info, Maker make) : ByteFormat(info), make_(make) {}

    std::span<const FormatOption> exportOptions() const override
    {
        // A format without a maker offers no options, in step with encode, which would not use
        // them.
        return make_ ? std::span<const FormatOption>(kPictureOptions)
                     : std::span<const FormatOption>();
    }

protected:
    Result encode(const ExportJob& job, std::vector<QByteArray>& bytes) const override
    {
        if (!make_)
            return ByteFormat::encode(job, bytes);
        PictureOverlay overlay;
        if (const PictureRoute* route = job.route)
            overlay = RouteOverlay(*route->nodes, route->steps);
        QByteArray picture = make_(job.model, job.range, job.size, job.title, overlay);
        // An empty array is how a maker reports failure; bytes is then left as it came.
        if (picture.isEmpty())
            return CannotWrite(job, QStringLiteral("the picture could not be drawn"));
        bytes = {std::move(picture)};
        return {};
    }

private:
    Maker make_;
};

// The Writes flag and the maker go together: kPng below has neither.
const PictureFormat kSvg({"svg", "SVG", {"svg", nullptr}, E::Picture | E::XmlText | E::Writes},
                         &SvgPicture);
const PictureFormat kPdf({"pdf", "PDF", {"pdf", nullptr}, E::Picture | E::Writes}, &PdfPicture);
// Drawn by the raster path and not exported: listed so that its name is known.
const PictureFormat kPng({"png", "PNG", {"png", nullptr}, E::Picture}, nullptr);

// The formats pointed to have static lifetime, so the span PictureFormats returns stays valid
// while the program runs.
const ExchangeFormat* const kPictureFormats[] = {&kSvg, &kPdf, &kPng};

} // namespace

std::span<const ExchangeFormat* const> PictureFormats() { return kPictureFormats; }

const FormatTable& Formats()
{
    // Built on the first call, and only once even if several threads arrive together.
    static const FormatTable table{PictureFormats(), GraphFormats(), StreetFormats(), GisFormats()};
    return table;
}

const ExchangeFormat* FindFormat(QStringView name) { return Formats().find(name); }

const ExchangeFormat* FormatForPath(const QString& path) { return Formats().forPath(path); }
