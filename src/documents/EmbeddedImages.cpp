/*
 * Converts between pictures and "data:" addresses. EmbeddedPictureName shrinks a picture to the
 * pixels its shown size needs and encodes it in the smaller of the allowed formats. Both readers
 * first unpack an address into bytes through EmbeddedBytes. One then reads only the header's size;
 * the other reads the whole picture, but only within a side limit.
 */
#include "documents/EmbeddedImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cmath>
#include <optional>

namespace {

// A picture of a letter is at most a page wide at a printer's resolution:
// anything larger is refused rather than decoded into memory.
constexpr int MaxImageSide = 10000;
// Upper bound, 64 MiB, on the encoded text of an address; it is checked before any percent or
// base64 decoding.
constexpr qsizetype MaxEncodedSize = 64 * 1024 * 1024;

// JPEG's quality for pictures: photographs print without visible loss.
constexpr int JpegQuality = 85;

QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The bytes an embedded address holds, when it is one.
std::optional<QByteArray> EmbeddedBytes(const QUrl& name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The path of a data: address is "<type>;base64,<data>".
    const QString path = name.path(QUrl::FullyEncoded);
    const qsizetype comma = path.indexOf(u',');
    if (comma < 0 || path.size() > MaxEncodedSize)
        return std::nullopt;
    // Lowered so that case does not matter in the type or in the base64 marker. The data after the
    // comma is percent-decoded first, then base64-decoded, and any base64 error refuses the whole
    // address.
    const QString header = path.left(comma).toLower();
    if (!header.startsWith(QLatin1String("image/")) || !header.endsWith(QLatin1String(";base64")))
        return std::nullopt;
    const auto decoded
        = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(path.mid(comma + 1).toLatin1()),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

}  // namespace

QString EmbeddedPictureName(const QImage& image, const QSizeF& shown)
{
    QImage kept = image;
    // Pixels needed at the printing resolution, never below 1x1. Shown at 96x48 CSS pixels, this
    // gives 96*200/96 = 200 by 100. A 1000x500 picture is then scaled to 200x100, while a 150x75
    // one is kept as it is.
    const QSize needed = (shown * EmbeddedPictureDpi / 96.0).toSize().expandedTo({1, 1});
    if (kept.width() > needed.width() || kept.height() > needed.height())
        kept = kept.scaled(needed, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray png = Encoded(kept, "PNG");
    bool transparent = false;
    // Only a picture whose every pixel is fully opaque may go to JPEG, which has no alpha. The
    // scan stops at the first pixel with alpha below 255.
    if (kept.hasAlphaChannel()) {
        const QImage argb = kept.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && !transparent; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                if (qAlpha(line[x]) != 255) {
                    transparent = true;
                    break;
                }
            }
        }
    }
    if (!transparent) {
        const QByteArray jpeg = Encoded(kept.convertToFormat(QImage::Format_RGB32), "JPEG", JpegQuality);
        // JPEG is used only when it encoded and came out strictly smaller than the PNG; otherwise
        // the PNG is used.
        if (!jpeg.isEmpty() && jpeg.size() < png.size())
            return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
    }
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QImage DecodeEmbeddedImage(const QUrl& name)
{
    std::optional<QByteArray> bytes = EmbeddedBytes(name);
    if (!bytes)
        return {};
    // The buffer reads the optional's bytes in place, so they must outlive it. The header size is
    // checked before read(), so an oversized or unreadable picture is never decoded.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
        return {};
    return reader.read();
}

QSize EmbeddedImageSize(const QUrl& name)
{
    std::optional<QByteArray> bytes = EmbeddedBytes(name);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    // Unlike DecodeEmbeddedImage, this applies no side limit.
    return QImageReader(&buffer).size();
}
