#include "commands/DocumentCommands.h"
#include "render/Fonts.h"
#include "window/Frmpic.h"
#include "window/PicCanvas.h"
#include "window/ProgramFolder.h"
#include "window/QtPrompts.h"
#include "window/Startup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <QWindow>

namespace
{

// Opens a drawing the first time the main window is exposed, then removes itself.
class OpenOnFirstExpose : public QObject
{
public:
    OpenOnFirstExpose(Frmpic& window, QString path)
        : QObject(window.windowHandle()), window_(window), path_(std::move(path))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            OpenDrawingPath(window_.workspace(), path_);
            window_.picCanvas()->update();
            deleteLater();
        }
        return false;
    }

private:
    Frmpic& window_;
    QString path_;
};

void OpenWhenExposed(Frmpic& window, const QString& path)
{
    QWindow* handle = window.windowHandle();
    if (handle->isExposed()) {
        OpenDrawingPath(window.workspace(), path);
        window.picCanvas()->update();
        return;
    }
    handle->installEventFilter(new OpenOnFirstExpose(window, path));
}

} // namespace

// Starts the program in its own folder (templates and new drawings live there), shows the
// splash until it is dismissed, then the main window.
int Main(QApplication& app)
{
    // A drawing given by the desktop (a double click on a .xy file), resolved before the
    // current folder changes.
    const QStringList arguments = QCoreApplication::arguments();
    const QString givenDrawing =
        arguments.size() > 1 ? QFileInfo(arguments.at(1)).absoluteFilePath() : QString();

    const QString programFolder =
        ResolveProgramFolder(QCoreApplication::applicationDirPath(),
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
        // The drawing is fitted to the canvas when it opens, so it opens when the window is
        // first exposed at its maximised size, not before.
        window->winId();
        OpenWhenExposed(*window, givenDrawing);
    }
    return app.exec();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vectrana"));
    return Main(app);
}
