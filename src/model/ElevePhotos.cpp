#include "model/ElevePhotos.h"

#include "core/QueryInternal.h"
#include "model/Eleve.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// Far below SQLite's and PostgreSQL's limits on bound values, so that a
// list longer than any class still goes through in a few statements.
constexpr qsizetype MaxIdsPerStatement = 500;

}  // namespace

QHash<int, QByteArray> ReadElevePhotos(TDataModule1& dataModule, const QList<TEleve*>& eleves)
{
    QList<int> ids;
    ids.reserve(eleves.size());
    for (const TEleve* eleve : eleves) {
        if (eleve && eleve->Id > 0 && !ids.contains(eleve->Id))
            ids.append(eleve->Id);
    }
    QHash<int, QByteArray> photos;
    for (qsizetype start = 0; start < ids.size(); start += MaxIdsPerStatement) {
        const QList<int> chunk = ids.mid(start, MaxIdsPerStatement);
        QString marks;
        QVariantList values;
        for (const int id : chunk) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            values.append(id);
        }
        TQueryInternal query(dataModule);
        query.setForwardOnly(true);
        query.Run(
            QStringLiteral("SELECT ELEVE_ID, PHOTO FROM ELEVES WHERE ELEVE_ID IN (%1) AND PHOTO IS NOT NULL")
                .arg(marks),
            values);
        while (query.next()) {
            const QByteArray bytes = query.value(1).toByteArray();
            if (!bytes.isEmpty())
                photos.insert(query.value(0).toInt(), bytes);
        }
    }
    return photos;
}

bool DecodeElevePhoto(const QByteArray& stored, QImage& photo, const QSize& size)
{
    if (stored.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    // Whatever format was stored; a stream that is no picture is no photo.
    QImageReader reader(&buffer);
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return false;
    photo = decoded;
    return true;
}
