#pragma once

#include "window/MenuTree.h"
#include "workspace/Shell.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class PicCanvas;
class Prompts;
class QImageCanvas;
class QLabel;
struct Workspace;

// The main window: menus wired to the commands, the canvas, the status bar. It owns the
// workspace of the one drawing and is the shell the commands change.
class Frmpic : public QMainWindow, public Shell
{
    Q_OBJECT

public:
    Frmpic(Prompts& prompts, const QString& programFolder, QWidget* parent = nullptr);
    ~Frmpic() override;

    Workspace& workspace() { return *ws_; }
    QImageCanvas& imageCanvas() { return *canvas_; }
    PicCanvas* picCanvas() const { return picCanvas_; }
    // A menu item, separator or top-level menu's action by its object name ("mnuNew",
    // "mnudraw"), for tests that find the items as a user sees them.
    QAction* menuAction(const QString& name) const;

    void setCaption(const QString& caption) override;
    void setStatusText(StatusPanel panel, const QString& text) override;
    void setMenuEnabled(MenuItem item, bool enabled) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void wireMenus();
    void onMenu(QAction* action, std::function<void()> command);

    std::unique_ptr<QImageCanvas> canvas_;
    std::unique_ptr<Workspace> ws_;
    PicCanvas* picCanvas_ = nullptr;
    QLabel* panels_[3] = {};
    MenuActions menus_;
};
