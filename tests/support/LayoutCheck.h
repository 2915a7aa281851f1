#pragma once

#include <QStringList>

class QWidget;

// What a person would see wrong in a window: a control not wholly inside the window, two
// controls overlapping, a caption or a box's text cut off. Empty when nothing is; every fault
// names the controls by their object names.
QStringList LayoutFaults(QWidget& window);
