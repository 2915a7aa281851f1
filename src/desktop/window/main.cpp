#include "window/Frmpic.h"
#include "window/PicCanvas.h"
#include "window/ProgramFolder.h"
#include "window/QtPrompts.h"
#include "window/Startup.h"
#include "commands/DocumentCommands.h"
#include "render/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <QWindow>

// Starts the program in its own folder (templates and new drawings live there), shows the
// splash until it is dismissed, then the main window.
int Main(QApplication& app)
{
    // A drawing given by the desktop (a double click on a .xy file), resolved before the
    // current folder changes.
    const QStringList arguments = QCoreApplication::arguments();
    const QString givenDrawing =
        arguments.size() > 1 ? QFileInfo(arguments.at(1)).absoluteFilePath() : QString();

    const QString programFolder = ResolveProgramFolder(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QDir::setCurrent(programFolder);
    InstallFontSubstitutions();

    // Standard buttons (Yes, No, OK, Cancel) in Chinese, like the menus.
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);

    QtPrompts prompts;
    const std::unique_ptr<Frmpic> window = ShowStartWindows(prompts, programFolder);
    prompts.setParentWidget(window.get());
    if (!givenDrawing.isEmpty()) {
        // The drawing is fitted to the canvas when it opens, so wait until the window manager
        // has shown the window at its maximised size.
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
               waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        OpenDrawingPath(window->workspace(), givenDrawing);
        window->picCanvas()->update();
    }
    return app.exec();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vectrana"));
    return Main(app);
}
