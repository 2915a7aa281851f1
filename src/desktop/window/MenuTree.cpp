/*
 * Builds the menu bar from one constant table, so the order of the rows is the order on screen. A
 * single pass creates a menu, separator or item for each row, gives it its name and starting
 * state, and stores the pointer in the matching field of the returned struct. The actions belong
 * to Qt objects under the bar, so the struct is only a set of handles that must not outlive them.
 */
#include "window/MenuTree.h"

#include <QMenu>
#include <QMenuBar>

namespace
{

struct MenuRow {
    // Pointer to the member of MenuActions that receives the action, which lets one loop fill
    // differently named fields.
    QAction* MenuActions::*field;
    const char* name;
    const char* caption; // "-" for a separator
    bool topLevel;
    // For a top-level row this greys the menu title itself; its items keep their own state and
    // become reachable once the menu is enabled.
    bool enabled;
};

// Each top-level menu is followed by its items.
constexpr MenuRow kMenuRows[] = {
    {&MenuActions::mnuFile, "mnuFile", "文件", true, true},
    {&MenuActions::mnuNew, "mnuNew", "新建", false, true},
    {&MenuActions::mnuOpen, "mnuOpen", "打开", false, true},
    {&MenuActions::mnuSave, "mnuSave", "保存", false, true},
    {&MenuActions::mnuSaveAs, "mnuSaveAs", "另存为...", false, true},
    {&MenuActions::mnu11, "mnu11", "-", false, true},
    {&MenuActions::mnuPrint, "mnuPrint", "打印", false, false},
    {&MenuActions::mnu12, "mnu12", "-", false, true},
    {&MenuActions::mnuQuit, "mnuQuit", "退出", false, true},
    {&MenuActions::mnudraw, "mnudraw", "绘图", true, false},
    {&MenuActions::mnuNode, "mnuNode", "绘节点", false, true},
    {&MenuActions::mnuLine, "mnuLine", "绘直线", false, true},
    {&MenuActions::mnud1, "mnud1", "-", false, true},
    {&MenuActions::mnuMoveNode, "mnuMoveNode", "移动节点", false, true},
    {&MenuActions::mnuMoveLine, "mnuMoveLine", "移动直线", false, true},
    {&MenuActions::mnuDelNode, "mnuDelNode", "删除节点", false, true},
    {&MenuActions::mnuDelLine, "mnuDelLine", "删除直线", false, true},
    {&MenuActions::mnud2, "mnud2", "-", false, true},
    {&MenuActions::mnuNodeLabel, "mnuNodeLabel", "标注节点", false, true},
    {&MenuActions::mnuNodeAutoLabel, "mnuNodeAutoLabel", "自动标注节点", false, true},
    {&MenuActions::mnuLineLabel, "mnuLineLabel", "标注直线", false, true},
    {&MenuActions::mnuZoom, "mnuZoom", "缩放", true, false},
    {&MenuActions::mnuZoomIn, "mnuZoomIn", "放大", false, true},
    {&MenuActions::mnuZoomOut, "mnuZoomOut", "缩小", false, true},
    {&MenuActions::mnuZoomWin, "mnuZoomWin", "窗口", false, true},
    {&MenuActions::mnuZoomAll, "mnuZoomAll", "全部", false, true},
    {&MenuActions::mnupan, "mnupan", "平移", false, true},
    {&MenuActions::mnuOperation, "mnuOperation", "解算", true, false},
    {&MenuActions::mnuCal, "mnuCal", "图形检查", false, true},
    {&MenuActions::mnuCalDis, "mnuCalDis", "最短路径", false, true},
    {&MenuActions::mnuHelp, "mnuHelp", "Help", true, true},
    {&MenuActions::mnuAbout, "mnuAbout", "About", false, true},
};

} // namespace

MenuActions BuildMenuTree(QMenuBar& bar)
{
    MenuActions actions;
    // The menu that receives the following rows. It is null until a top-level row is met, so the
    // table must begin with one.
    QMenu* menu = nullptr;
    for (const MenuRow& row : kMenuRows) {
        const QString name = QString::fromUtf8(row.name);
        // The Chinese captions are narrow strings and must be decoded as UTF-8 to show correctly.
        const QString caption = QString::fromUtf8(row.caption);
        QAction* action = nullptr;
        if (row.topLevel) {
            menu = bar.addMenu(caption);
            menu->setObjectName(name);
            action = menu->menuAction();
        } else if (caption == QLatin1String("-")) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(caption);
        }
        action->setObjectName(name);
        action->setEnabled(row.enabled);
        action->setShortcuts({});
        // The mnuNew row, for example, sets actions.mnuNew; a field without a row would stay null.
        actions.*row.field = action;
    }
    return actions;
}
