#pragma once

#include <QByteArray>
#include <cstdint>

// The font a rotated label asks for: every field a label sets is kept, but only the text
// height, angle, weight, character set and face change what the canvas draws.
struct LogicalFont {
    int32_t height = 0;     // negative: character height in pixels; positive: cell height
    int32_t width = 0;      // 0: the font's own aspect
    int32_t escapement = 0; // tenths of a degree, counter-clockwise on the screen
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 1;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};

    void setFaceName(const QByteArray& name)
    {
        const int n = qMin<int>(int(name.size()), int(sizeof faceName) - 1);
        for (int i = 0; i < int(sizeof faceName); ++i)
            faceName[i] = i < n ? name[i] : '\0';
    }
};
