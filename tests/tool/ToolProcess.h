#pragma once

// vectrana-tool as a user runs it: the built program next to the test, through QProcess, in
// the C.UTF-8 locale unless a test asks for another.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ToolProcessRun {
    int exitCode = -1; // -2 when it crashed, -1 when it did not end in time
    QByteArray out;
    QString err;
};

inline QString ToolProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool");
}

// Starts a process set up by the caller (program, arguments, folder, streams) and waits for it.
inline ToolProcessRun FinishToolProcess(QProcess& process,
                                        const QString& locale = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

inline ToolProcessRun RunToolProcess(const QStringList& args, const QString& workDir,
                                     const QString& stdoutFile = {})
{
    QProcess process;
    process.setProgram(ToolProgram());
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    return FinishToolProcess(process);
}

inline QByteArray ReadFileOrAbsent(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// A sanitizer's allocator does not run under an address-space limit.
inline bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
    return __has_feature(address_sanitizer);
#else
    return false;
#endif
}
