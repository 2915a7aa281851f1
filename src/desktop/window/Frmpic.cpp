/*
 * Builds the main window around one drawing and connects the menus to it. The constructor makes
 * the canvas first, then the workspace that refers to it, then the menus, the mouse widget and the
 * status panels. Wiring comes last, because it reads both the workspace and the menu actions. A
 * chosen item runs its command on the shared workspace and then repaints the widget, while the
 * Shell overrides let commands change the caption, the panels and the menu states.
 */
#include "window/Frmpic.h"

#include "commands/AnalysisCommands.h"
#include "commands/DocumentCommands.h"
#include "dialogs/Frmabout.h"
#include "render/BandedRedraw.h"
#include "render/QImageCanvas.h"
#include "tools/ToolCommands.h"
#include "window/MenuTree.h"
#include "window/PicCanvas.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace
{

constexpr int kRestoredWidth = 428;
constexpr int kRestoredHeight = 425;

} // namespace

Frmpic::Frmpic(Prompts& prompts, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frmpic"));
    setWindowTitle(QStringLiteral("Vectrana"));
    resize(kRestoredWidth, kRestoredHeight);

    canvas_ = std::make_unique<QImageCanvas>(kRestoredWidth, kRestoredHeight);
    // The band threads get their fonts ready while the window comes up.
    PrepareBands(*canvas_);
    // The workspace receives this window as its shell while menus_ and panels_ are still null, so
    // nothing may call setMenuEnabled or setStatusText until both are filled below.
    ws_ = std::make_unique<Workspace>(*canvas_, prompts, *this, programFolder);
    // The rubber-band pen: the canvas background combined with the pen colour.
    ws_->scene.mPenColor = kBlack;
    // XORing this value onto a background pixel gives the pen colour, and XORing it a second time
    // gives the background back.
    ws_->scene.mXorColor = canvas_->BackColor() ^ ws_->scene.mPenColor;

    menus_ = BuildMenuTree(*menuBar());

    picCanvas_ = new PicCanvas(*canvas_, *ws_, this);
    setCentralWidget(picCanvas_);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    const QString initial[3] = {QStringLiteral("coor"), QStringLiteral("infor"), QString()};
    const int stretch[3] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(initial[i], bar);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(40);
        // Permanent, so that no passing status message ever hides the panels.
        bar->addPermanentWidget(panels_[i], stretch[i]);
    }

    wireMenus();
}

// Defined here because the unique_ptr members need the complete Workspace and QImageCanvas types
// to delete them.
Frmpic::~Frmpic() = default;

// A top-level QMenu shares its name with its menu action; asking for a QAction picks the action.
// An unknown name gives null.
QAction* Frmpic::menuAction(const QString& name) const { return findChild<QAction*>(name); }

void Frmpic::onMenu(QAction* action, std::function<void()> command)
{
    // The command may change the canvas picture, which Qt does not notice, so a repaint is
    // requested after it returns.
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        command();
        picCanvas_->update();
    });
}

void Frmpic::wireMenus()
{
    Workspace& ws = *ws_;
    const MenuActions& m = menus_;
    const struct {
        QAction* MenuActions::*item;
        void (*command)(Workspace&);
    } commands[] = {
        {&MenuActions::mnuNew, mnuNew},
        {&MenuActions::mnuOpen, mnuOpen},
        {&MenuActions::mnuSave, mnuSave},
        {&MenuActions::mnuSaveAs, mnuSaveAs},
        {&MenuActions::mnuNodeAutoLabel, mnuNodeAutoLabel},
        {&MenuActions::mnuCal, mnuCal},
        {&MenuActions::mnuCalDis, mnuCalDis},
    };
    // ws refers to the window's own workspace, not to a local, so it stays valid after this method
    // returns. The command pointer is copied because the table does not.
    for (const auto& c : commands)
        onMenu(m.*c.item, [&ws, command = c.command] { command(ws); });
    // Nothing asks about unsaved changes: Quit ends the program at once.
    onMenu(m.mnuQuit, [] { QCoreApplication::quit(); });

    const struct {
        QAction* MenuActions::*item;
        ToolMode code;
    } tools[] = {
        {&MenuActions::mnuNode, kToolNode},
        {&MenuActions::mnuLine, kToolLine},
        {&MenuActions::mnuMoveNode, kToolMoveNode},
        {&MenuActions::mnuMoveLine, kToolMoveLine},
        {&MenuActions::mnuDelNode, kToolDelNode},
        {&MenuActions::mnuDelLine, kToolDelLine},
        {&MenuActions::mnuNodeLabel, kToolNodeLabel},
        {&MenuActions::mnuLineLabel, kToolLineLabel},
        {&MenuActions::mnuZoomIn, kToolZoomIn},
        {&MenuActions::mnuZoomOut, kToolZoomOut},
        {&MenuActions::mnuZoomWin, kToolZoomWin},
        {&MenuActions::mnuZoomAll, kToolZoomAll},
        {&MenuActions::mnupan, kToolPan},
    };
    for (const auto& tool : tools)
        onMenu(m.*tool.item, [&ws, code = tool.code] { ChooseTool(ws, code); });

    onMenu(m.mnuAbout, [this] {
        Frmabout about(this);
        about.exec();
    });
}

void Frmpic::setCaption(const QString& caption) { setWindowTitle(caption); }

// A panel number is one higher than its index, so 2 writes panels_[1]. Values outside the named
// range are ignored.
void Frmpic::setStatusText(StatusPanel panel, const QString& text)
{
    if (panel >= kCoordinatesPanel && panel <= kSparePanel)
        panels_[panel - 1]->setText(text);
}

// Draw, Zoom and Operation switch a whole top-level menu, while CalDis switches a single item. A
// value without a case leaves action null and changes nothing.
void Frmpic::setMenuEnabled(MenuItem item, bool enabled)
{
    QAction* MenuActions::*action = nullptr;
    switch (item) {
    case MenuItem::Draw:
        action = &MenuActions::mnudraw;
        break;
    case MenuItem::Zoom:
        action = &MenuActions::mnuZoom;
        break;
    case MenuItem::Operation:
        action = &MenuActions::mnuOperation;
        break;
    case MenuItem::CalDis:
        action = &MenuActions::mnuCalDis;
        break;
    }
    if (action)
        (menus_.*action)->setEnabled(enabled);
}

void Frmpic::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}
