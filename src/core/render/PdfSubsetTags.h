#pragma once

#include <QByteArray>

// The PDF with the subset tag in front of the name of every embedded font subset: six capitals
// and '+' (ABCDEF+Name) in the font, its descendant font and its descriptor, as readers expect
// of a subset. The tag is drawn from the subset's own bytes, so the same picture gets the same
// tag. The document is read and written again by qpdf, streams kept byte for byte. One that
// qpdf cannot read without repairing it, or one with no name to change, comes back unchanged.
QByteArray TagFontSubsets(const QByteArray& pdf);
