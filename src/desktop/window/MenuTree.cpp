#include "window/MenuTree.h"

#include <QMenu>
#include <QMenuBar>

namespace
{

struct MenuRow {
    const char* name;
    const char* caption; // "-" for a separator
    bool topLevel;
    bool enabled;
};

// Each top-level menu is followed by its items.
constexpr MenuRow kMenuRows[] = {
    {"mnuFile", "文件", true, true},
    {"mnuNew", "新建", false, true},
    {"mnuOpen", "打开", false, true},
    {"mnuSave", "保存", false, true},
    {"mnuSaveAs", "另存为...", false, true},
    {"mnu11", "-", false, true},
    {"mnuPrint", "打印", false, false},
    {"mnu12", "-", false, true},
    {"mnuQuit", "退出", false, true},
    {"mnudraw", "绘图", true, false},
    {"mnuNode", "绘节点", false, true},
    {"mnuLine", "绘直线", false, true},
    {"mnud1", "-", false, true},
    {"mnuMoveNode", "移动节点", false, true},
    {"mnuMoveLine", "移动直线", false, true},
    {"mnuDelNode", "删除节点", false, true},
    {"mnuDelLine", "删除直线", false, true},
    {"mnud2", "-", false, true},
    {"mnuNodeLabel", "标注节点", false, true},
    {"mnuNodeAutoLabel", "自动标注节点", false, true},
    {"mnuLineLabel", "标注直线", false, true},
    {"mnuZoom", "缩放", true, false},
    {"mnuZoomIn", "放大", false, true},
    {"mnuZoomOut", "缩小", false, true},
    {"mnuZoomWin", "窗口", false, true},
    {"mnuZoomAll", "全部", false, true},
    {"mnupan", "平移", false, true},
    {"mnuOperation", "解算", true, false},
    {"mnuCal", "图形检查", false, true},
    {"mnuCalDis", "最短路径", false, true},
    {"mnuHelp", "Help", true, true},
    {"mnuAbout", "About", false, true},
};

} // namespace

void BuildMenuTree(QMenuBar& bar)
{
    QMenu* menu = nullptr;
    for (const MenuRow& row : kMenuRows) {
        const QString name = QString::fromUtf8(row.name);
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
    }
}
