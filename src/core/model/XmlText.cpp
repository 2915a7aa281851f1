#include "model/XmlText.h"

namespace
{

// The length of the fit character at i (1, or 2 for a surrogate pair), 0 for an unfit one.
qsizetype FitAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c == u'\t' || c == u'\n' ? 1 : 0;
    if (c < 0xD800)
        return 1;
    if (c < 0xDC00)
        return i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()) ? 2 : 0;
    if (c < 0xE000)
        return 0; // a low half with no high one before it
    return c == 0xFFFE || c == 0xFFFF ? 0 : 1;
}

} // namespace

qsizetype FirstUnfitForXml(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = FitAt(text, i);
        if (n == 0)
            return i;
        i += n;
    }
    return -1;
}

QString FitForXml(const QString& text)
{
    qsizetype i = FirstUnfitForXml(text);
    if (i < 0)
        return text;
    QString fit = text.left(i);
    while (i < text.size()) {
        const qsizetype n = FitAt(text, i);
        fit += QStringView(text).sliced(i, n);
        i += n == 0 ? 1 : n;
    }
    return fit;
}
