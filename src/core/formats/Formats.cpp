#include "formats/Formats.h"

#include "render/RouteDrawing.h"
#include "render/VectorPicture.h"
#include "streets/StreetFormat.h"

namespace
{

using PictureMaker = QByteArray (*)(const GraphModel&, const DrawingRange&, QSize, const QString&,
                                    const PictureOverlay&);

template <PictureMaker make>
bool WritePicture(const ExportSource& source, std::vector<QByteArray>& bytes, QString& reason)
{
    PictureOverlay overlay;
    if (const PictureRoute* route = source.route)
        overlay = RouteOverlay(*route->nodes, route->steps);
    QByteArray picture = make(source.model, source.range, source.size, source.title, overlay);
    if (picture.isEmpty()) {
        reason = QStringLiteral("the picture could not be drawn");
        return false;
    }
    bytes = {std::move(picture)};
    return true;
}

const ExchangeFormat kPictureFormats[] = {
    {"svg",
     "SVG",
     {"svg", nullptr},
     ExchangeFormat::Picture | ExchangeFormat::XmlText,
     &OneFile,
     nullptr,
     &WritePicture<&SvgPicture>},
    {"pdf",
     "PDF",
     {"pdf", nullptr},
     ExchangeFormat::Picture,
     &OneFile,
     nullptr,
     &WritePicture<&PdfPicture>},
    {"png", "PNG", {"png", nullptr}, ExchangeFormat::Picture, &OneFile, nullptr, nullptr},
};

} // namespace

std::span<const ExchangeFormat> PictureFormats() { return kPictureFormats; }

const FormatTable& Formats()
{
    static const FormatTable table{PictureFormats(), GraphFormats(), StreetFormats(), GisFormats()};
    return table;
}

const ExchangeFormat* FindFormat(QStringView name) { return Formats().find(name); }

const ExchangeFormat* FormatForPath(const QString& path) { return Formats().forPath(path); }
