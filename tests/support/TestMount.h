#pragma once

// File systems mounted for one test, and the guard that skips a test where they cannot be had.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <unistd.h>

// A mount made for one test; unmounted when it goes out of scope, whatever the test did.
// Only root may mount: ok is false (and why says so) elsewhere.
class TestMount
{
public:
    // A tmpfs of the given size over folder: a disk that fills up after a few kilobytes.
    static TestMount Tmpfs(const QString& folder, const QString& size = QStringLiteral("64k"))
    {
        TestMount m;
        m.run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
               QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder},
              folder);
        return m;
    }
    // The folder mounted read-only over itself: files already open stay open, nothing can be
    // created, replaced or removed in it, not even by root. A user who may not mount gets a
    // folder without write permission instead, which protects against everyone but root.
    static TestMount ReadOnly(const QString& folder)
    {
        TestMount m;
        if (geteuid() != 0) {
            m.ok = QFile::setPermissions(folder, kReadOnlyFolder);
            m.unprotect = folder;
            return m;
        }
        if (m.run({QStringLiteral("--bind"), folder, folder}, folder))
            m.run({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder}, QString());
        return m;
    }

    TestMount(TestMount&& other) noexcept
        : ok(other.ok), why(other.why), point(other.point), unprotect(other.unprotect)
    {
        other.point.clear();
        other.unprotect.clear();
    }
    TestMount& operator=(TestMount&&) = delete;
    ~TestMount() { release(); }

    void release()
    {
        if (!unprotect.isEmpty())
            QFile::setPermissions(unprotect, kReadOnlyFolder | QFileDevice::WriteOwner);
        unprotect.clear();
        if (point.isEmpty())
            return;
        if (!exec(QStringLiteral("umount"), {point}))
            exec(QStringLiteral("umount"), {QStringLiteral("-l"), point});
        point.clear();
    }

    bool ok = false;
    QString why;

private:
    TestMount() = default;

    bool run(const QStringList& arguments, const QString& newPoint)
    {
        ok = exec(QStringLiteral("mount"), arguments);
        if (ok && !newPoint.isEmpty())
            point = newPoint;
        return ok;
    }
    bool exec(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            why = QStringLiteral("%1 %2: %3")
                      .arg(program, arguments.join(u' '),
                           QString::fromLocal8Bit(process.readAllStandardError()).trimmed() +
                               process.errorString());
            return false;
        }
        return true;
    }

    static constexpr QFileDevice::Permissions kReadOnlyFolder{
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther};

    QString point;
    QString unprotect; // a folder whose write permission comes back at the end
};

// Skips the running test, saying why, when the mount could not be made.
#define VECTRANA_MOUNT_OR_SKIP(mount, purpose)                                                     \
    do {                                                                                           \
        if (!(mount).ok)                                                                           \
            QSKIP(qPrintable(QStringLiteral(purpose) + QStringLiteral(": ") + (mount).why));       \
    } while (false)
