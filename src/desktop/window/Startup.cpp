/*
 * Runs the splash in its own block, so it is destroyed before the main window is built.
 */
#include "window/Startup.h"

#include "dialogs/frmSplash.h"
#include "window/Frmpic.h"

std::unique_ptr<Frmpic> ShowStartWindows(Prompts& prompts, const QString& programFolder)
{
    {
        frmSplash splash;
        splash.exec();
    }
    auto window = std::make_unique<Frmpic>(prompts, programFolder);
    window->showMaximized();
    return window;
}
