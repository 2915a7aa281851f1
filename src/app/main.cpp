#include "app/Frmpic.h"
#include "app/QtPrompts.h"
#include "app/Startup.h"
#include "render/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

// Starts the program in its own folder (templates and new drawings live there), shows the
// splash until it is dismissed, then the main window.
int Main(QApplication& app)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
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
    return app.exec();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vectrana"));
    return Main(app);
}
