#pragma once

#include <QDialog>

// The frame both label dialogs share: a fixed dialog border with a close box and no minimise
// or maximise buttons, the caption "Vectrana", modal over its parent.
inline constexpr Qt::WindowFlags kLabelDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
    | Qt::MSWindowsFixedSizeDialogHint;

inline void SetUpLabelDialog(QDialog& dialog)
{
    dialog.setWindowTitle(QStringLiteral("Vectrana"));
    dialog.setModal(true);
    dialog.setSizeGripEnabled(false);
}
