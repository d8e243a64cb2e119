#include "documents/EmbeddedImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace {

// A picture of a letter is at most a page wide at a printer's resolution:
// anything larger is refused rather than decoded into memory.
constexpr int MaxImageSide = 10000;
constexpr qsizetype MaxEncodedSize = 64 * 1024 * 1024;

}  // namespace

QString EmbeddedImageName(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QImage DecodeEmbeddedImage(const QUrl& name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    // The path of a data: address is "<type>;base64,<data>".
    const QString path = name.path(QUrl::FullyEncoded);
    const qsizetype comma = path.indexOf(u',');
    if (comma < 0 || path.size() > MaxEncodedSize)
        return {};
    const QString header = path.left(comma).toLower();
    if (!header.startsWith(QLatin1String("image/")) || !header.endsWith(QLatin1String(";base64")))
        return {};
    const auto decoded
        = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(path.mid(comma + 1).toLatin1()),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
        return {};
    return reader.read();
}
