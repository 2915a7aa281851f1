#pragma once

#include <QString>
#include <QStringView>

// Characters a text cannot carry through an XML document unchanged: control characters other than
// tab and line feed (a carriage return is one: XML reads it back as a line feed), U+FFFE, U+FFFF
// and halves of surrogate pairs standing alone. XML 1.0 holds the others nowhere.

// The position of the first such character in text, or -1 when there is none.
qsizetype FirstUnfitForXml(QStringView text);

// The text without them.
QString FitForXml(const QString& text);
