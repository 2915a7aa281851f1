#pragma once

#include "support/FakePrompts.h"
#include "window/Frmpic.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A main window over a program folder of its own, asking through scripted prompts. Made in a
// test's init() and dropped in its cleanup(), or held by one test function.
struct WindowFixture {
    QTemporaryDir dir;
    FakePrompts prompts;
    std::unique_ptr<Frmpic> window;

    WindowFixture() { remake(dir.path()); }

    // A fresh window whose program folder is programFolder.
    void remake(const QString& programFolder)
    {
        window.reset();
        window = std::make_unique<Frmpic>(prompts, programFolder);
    }

    QString folder() const { return dir.path(); }
    QString at(const QString& name) const { return dir.filePath(name); }
    Workspace& ws() { return window->workspace(); }
    QAction* menu(const char* name) const { return window->menuAction(QLatin1String(name)); }
    bool enabled(const char* name) const { return menu(name)->isEnabled(); }

    // Writes a file into the program folder; false when it could not.
    bool put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(at(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};
