#pragma once

class QMenuBar;

// Builds the main window's menus into bar. Every menu and item carries its name as objectName
// (menus as QMenu and their menu action, items and separators as QAction), no shortcuts, and
// its initial state.
void BuildMenuTree(QMenuBar& bar);
