#pragma once

#include "dialogs/LabelDialogFrame.h"

// The node label dialog: one box, "NodeLabel", and "O  K". Keep one instance and show it again.
class FrmNodeLabel : public LabelDialogFrame
{
    Q_OBJECT
public:
    explicit FrmNodeLabel(QWidget* parent = nullptr);
};
