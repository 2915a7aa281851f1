/*
 * Words the refusal of an option and turns WxH text into a picture size, handing errors back as
 * text instead of printing them.
 */
#include "tool/ToolOptions.h"

#include <QRegularExpression>

QString UnknownOptionText(QStringView command, const QString& option)
{
    // Both values are filled in one pass, so a %1 inside the option stays as typed.
    return QStringLiteral("%1 does not take %2 here").arg(command, option);
}

std::optional<QSize> ParseSizeOption(const QString& text, QString& why)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        why = QStringLiteral("--size \"%1\" is not WxH, two whole numbers joined by an x "
                             "(for instance 800x600)")
                  .arg(text);
        return std::nullopt;
    }
    bool wOk = false, hOk = false;
    const int w = match.captured(1).toInt(&wOk);
    const int h = match.captured(2).toInt(&hOk);
    // The pattern lets 0x600 and 99999999999x600 through: the first fails w < 1, the second
    // overflows toInt, which clears wOk.
    if (!wOk || !hOk || w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) {
        why = QStringLiteral("--size \"%1\": the width and the height must each be from 1 to "
                             "%2 pixels")
                  .arg(text)
                  .arg(kMaxPictureSide);
        return std::nullopt;
    }
    return QSize(w, h);
}
