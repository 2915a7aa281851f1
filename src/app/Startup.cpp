/*
 * Blocks on the splash, then hands the caller the main window.
 */
#include "app/Startup.h"

#include "app/Frmpic.h"
#include "app/frmSplash.h"

std::unique_ptr<Frmpic> ShowStartWindows(Prompts& prompts, const QString& programFolder)
{
    {
        // Scoped so the splash is destroyed before Frmpic is built.
        frmSplash splash;
        splash.exec();
    }
    auto window = std::make_unique<Frmpic>(prompts, programFolder);
    window->showMaximized();
    return window;
}
