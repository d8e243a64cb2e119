#include "core/FileWriting.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* reason)
{
    // Unbuffered, a short write shows at once and the call after it fails
    // with the system's reason; through Qt's buffer the last block would
    // only be written by commit(), which does not report that it failed.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < content.size();) {
        const qint64 count = file.write(content.constData() + done, content.size() - done);
        written = count > 0;
        done += count;
    }
    if (written && file.commit())
        return true;
    // Without a commit the temporary file goes and the target stays as it was.
    if (reason)
        *reason = file.errorString();
    return false;
}
