#pragma once

#include <QByteArray>

// The PDF with the subset tag in front of the name of every embedded font subset: six capitals
// and '+' (ABCDEF+Name) in the font, its descendant font and its descriptor, as readers expect
// of a subset. The tag is drawn from the subset's own bytes, so the same picture gets the same
// tag. The objects move by the bytes added; the cross-reference table is written anew. A
// document whose table or fonts are laid out other than the PDF writer lays them out comes back
// unchanged.
QByteArray TagFontSubsets(const QByteArray& pdf);
