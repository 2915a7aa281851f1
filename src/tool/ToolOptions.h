#pragma once

#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

// What every command's options share: the words for an option a command does not take, and the
// one reading of a picture's size.

// The largest side of a picture, in pixels.
constexpr int kMaxPictureSide = 16384;

// "render does not take --zoom here": an option the command does not know, or one that is
// repeated or lacks its value there.
QString UnknownOptionText(QStringView command, const QString& option);

// The size of --size WxH (each side a whole number from 1 to kMaxPictureSide), or nothing with
// why set to the sentence that says what is wrong.
std::optional<QSize> ParseSizeOption(const QString& text, QString& why);
