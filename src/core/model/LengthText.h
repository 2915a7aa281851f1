#pragma once

#include <QByteArray>

// A length as the files for other programs carry it: rounded to two decimals as the status bar
// rounds it ("##0.##": the exact binary value, halves away from zero), but always with a full
// stop and without trailing zeros or a trailing point: "11.25", "36", "0.5", "-3.1", and "0"
// for whatever rounds to zero. The same bytes in every locale, made without a string. Routes,
// distances and the lengths an import writes into line labels all go through it, so one length
// never reads two ways.

// The longest text of a finite length: a sign, 309 digits, a point and two decimals.
constexpr int kLengthTextMax = 320;
// The longest text of a length below 2^64 in magnitude, which takes no detour.
constexpr int kLengthTextMaxBelow2To64 = 24;

// Writes the text at out, which has room for kLengthTextMax bytes (kLengthTextMaxBelow2To64
// when the length is below 2^64 in magnitude); returns the end of what it wrote.
char* PutLengthText(char* out, double length);
QByteArray LengthText(double length);
