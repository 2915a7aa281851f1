#include "render/PdfSubsetTags.h"

#include <QCryptographicHash>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace
{

// Six capitals from a digest of the subset's font program as it is stored.
std::string SubsetTag(QPDFObjectHandle program)
{
    const std::shared_ptr<Buffer> data = program.getRawStreamData();
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(data->getBuffer(), qsizetype(data->getSize())), QCryptographicHash::Sha1);
    std::string tag(6, 'A');
    for (int i = 0; i < 6; ++i)
        tag[i] = char('A' + uchar(digest[i]) % 26);
    return tag;
}

class Tagger
{
public:
    // Tags the font, its descendants and the descriptor that holds the embedded program.
    void tagFont(QPDFObjectHandle font)
    {
        std::vector<QPDFObjectHandle> named{font};
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        if (!descriptor.isDictionary()) { // a composite font: its descendant has the descriptor
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            if (!descendants.isArray() || descendants.getArrayNItems() < 1)
                return;
            QPDFObjectHandle descendant = descendants.getArrayItem(0);
            if (!descendant.isDictionary())
                return;
            named.push_back(descendant);
            descriptor = descendant.getKey("/FontDescriptor");
        }
        if (!descriptor.isDictionaryOfType("/FontDescriptor"))
            return;
        const std::string tag = tagOf(descriptor);
        if (tag.empty())
            return;
        for (QPDFObjectHandle& dict : named)
            rename(dict, "/BaseFont", tag);
        rename(descriptor, "/FontName", tag);
    }

    bool changed() const { return changed_; }

private:
    // The tag of a descriptor's embedded program, empty for a face that is only named.
    std::string tagOf(QPDFObjectHandle descriptor)
    {
        const QPDFObjGen id = descriptor.getObjGen();
        if (const auto found = tags_.find(id); descriptor.isIndirect() && found != tags_.end())
            return found->second;
        std::string tag;
        for (const char* key : {"/FontFile2", "/FontFile3", "/FontFile"})
            if (QPDFObjectHandle program = descriptor.getKey(key); program.isStream()) {
                tag = SubsetTag(program);
                break;
            }
        if (descriptor.isIndirect())
            tags_.emplace(id, tag);
        return tag;
    }

    // Puts tag in front of the name under key, in place of the tag it has.
    void rename(QPDFObjectHandle& dict, const std::string& key, const std::string& tag)
    {
        QPDFObjectHandle value = dict.getKey(key);
        if (!value.isName())
            return;
        const std::string name = value.getName(); // with its '/'
        std::string face = name.substr(1);
        if (face.size() > 7 && face[6] == '+' &&
            std::all_of(face.begin(), face.begin() + 6,
                        [](char c) { return c >= 'A' && c <= 'Z'; }))
            face.erase(0, 7);
        const std::string tagged = "/" + tag + "+" + face;
        if (tagged == name)
            return;
        dict.replaceKey(key, QPDFObjectHandle::newName(tagged));
        changed_ = true;
    }

    std::map<QPDFObjGen, std::string> tags_;
    bool changed_ = false;
};

} // namespace

QByteArray TagFontSubsets(const QByteArray& pdf)
{
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        // A document that needs repairing is not the writer's: it is left as it is.
        doc.setAttemptRecovery(false);
        doc.processMemoryFile("PDF picture", pdf.constData(), size_t(pdf.size()));
        Tagger tagger;
        for (QPDFObjectHandle& object : doc.getAllObjects())
            if (object.isDictionaryOfType("/Font"))
                tagger.tagFont(object);
        if (!tagger.changed() || doc.anyWarnings())
            return pdf;
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        // Streams go out as they came in, neither decoded nor compressed again, and the file
        // identifier is drawn from the contents, so the same picture gives the same bytes.
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setObjectStreamMode(qpdf_o_preserve);
        writer.setDeterministicID(true);
        writer.write();
        if (doc.anyWarnings())
            return pdf;
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                          qsizetype(out->getSize()));
    } catch (const std::exception&) {
        return pdf;
    }
}
