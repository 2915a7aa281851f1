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
    ws_ = std::make_unique<Workspace>(*canvas_, prompts, *this, programFolder);
    // The rubber-band pen: the canvas background combined with the pen colour.
    ws_->scene.mPenColor = kBlack;
    ws_->scene.mXorColor = canvas_->BackColor() ^ ws_->scene.mPenColor;

    BuildMenuTree(*menuBar());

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

Frmpic::~Frmpic() = default;

QAction* Frmpic::menuAction(const QString& name) const { return findChild<QAction*>(name); }

void Frmpic::onMenu(const char* name, std::function<void()> command)
{
    QAction* action = menuAction(QString::fromLatin1(name));
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        command();
        picCanvas_->update();
    });
}

void Frmpic::wireMenus()
{
    Workspace& ws = *ws_;
    onMenu("mnuNew", [&ws] { mnuNew(ws); });
    onMenu("mnuOpen", [&ws] { mnuOpen(ws); });
    onMenu("mnuSave", [&ws] { mnuSave(ws); });
    onMenu("mnuSaveAs", [&ws] { mnuSaveAs(ws); });
    // Nothing asks about unsaved changes: Quit ends the program at once.
    onMenu("mnuQuit", [] { QCoreApplication::quit(); });

    const struct {
        const char* name;
        ToolMode code;
    } tools[] = {
        {"mnuNode", kToolNode},
        {"mnuLine", kToolLine},
        {"mnuMoveNode", kToolMoveNode},
        {"mnuMoveLine", kToolMoveLine},
        {"mnuDelNode", kToolDelNode},
        {"mnuDelLine", kToolDelLine},
        {"mnuNodeLabel", kToolNodeLabel},
        {"mnuLineLabel", kToolLineLabel},
        {"mnuZoomIn", kToolZoomIn},
        {"mnuZoomOut", kToolZoomOut},
        {"mnuZoomWin", kToolZoomWin},
        {"mnuZoomAll", kToolZoomAll},
        {"mnupan", kToolPan},
    };
    for (const auto& tool : tools)
        onMenu(tool.name, [&ws, code = tool.code] { ChooseTool(ws, code); });
    onMenu("mnuNodeAutoLabel", [&ws] { mnuNodeAutoLabel(ws); });

    onMenu("mnuCal", [&ws] { mnuCal(ws); });
    onMenu("mnuCalDis", [&ws] { mnuCalDis(ws); });

    onMenu("mnuAbout", [this] {
        Frmabout about(this);
        about.exec();
    });
}

void Frmpic::SetCaption(const QString& caption) { setWindowTitle(caption); }

void Frmpic::SetStatusText(StatusPanel panel, const QString& text)
{
    if (panel >= kCoordinatesPanel && panel <= kSparePanel)
        panels_[panel - 1]->setText(text);
}

void Frmpic::SetMenuEnabled(MenuItem item, bool enabled)
{
    const char* name = "";
    switch (item) {
    case MenuItem::Draw:
        name = "mnudraw";
        break;
    case MenuItem::Zoom:
        name = "mnuZoom";
        break;
    case MenuItem::Operation:
        name = "mnuOperation";
        break;
    case MenuItem::CalDis:
        name = "mnuCalDis";
        break;
    }
    if (QAction* action = menuAction(QString::fromLatin1(name)))
        action->setEnabled(enabled);
}

void Frmpic::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}
