#pragma once

#include "dialogs/LabelDialogFrame.h"

// The line label dialog. Only the first box ("LineLabel Up") carries the label. The second box
// ("LineLabel Down") is never filled or read, so what the user types there stays for as long as
// the instance lives. Keep one instance and show it again.
class frmLinelabel : public LabelDialogFrame
{
    Q_OBJECT
public:
    explicit frmLinelabel(QWidget* parent = nullptr);
};
