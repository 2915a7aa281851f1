#pragma once

class QAction;
class QMenuBar;

// The main window's menus (their menu actions), items and separators, one field each under its
// name, so the window reaches them through names the compiler checks.
struct MenuActions {
    QAction* mnuFile = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnu11 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnu12 = nullptr;
    QAction* mnuQuit = nullptr;
    QAction* mnudraw = nullptr;
    QAction* mnuNode = nullptr;
    QAction* mnuLine = nullptr;
    QAction* mnud1 = nullptr;
    QAction* mnuMoveNode = nullptr;
    QAction* mnuMoveLine = nullptr;
    QAction* mnuDelNode = nullptr;
    QAction* mnuDelLine = nullptr;
    QAction* mnud2 = nullptr;
    QAction* mnuNodeLabel = nullptr;
    QAction* mnuNodeAutoLabel = nullptr;
    QAction* mnuLineLabel = nullptr;
    QAction* mnuZoom = nullptr;
    QAction* mnuZoomIn = nullptr;
    QAction* mnuZoomOut = nullptr;
    QAction* mnuZoomWin = nullptr;
    QAction* mnuZoomAll = nullptr;
    QAction* mnupan = nullptr;
    QAction* mnuOperation = nullptr;
    QAction* mnuCal = nullptr;
    QAction* mnuCalDis = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
};

// Builds the main window's menus into bar. Every menu and item carries its name as objectName
// too (menus as QMenu and their menu action, items and separators as QAction), no shortcuts,
// and its initial state.
MenuActions BuildMenuTree(QMenuBar& bar);
