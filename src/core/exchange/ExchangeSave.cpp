#include "exchange/ExchangeSave.h"

#include <QFileInfo>
#include <QSaveFile>

bool SaveExchangeFile(const QString& path, const QByteArray& bytes, QString& reason)
{
    if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("it is a folder");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    // Qt 6.4.2 can report a commit as done when only its final flush failed, leaving an empty
    // file: flush and check first, and never trust a commit that left an error behind.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit() || file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}
