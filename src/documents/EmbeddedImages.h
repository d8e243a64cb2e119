#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

// Pictures live inside a letter template itself, as "data:" addresses
// holding the encoded picture: a template never names a file, a resource
// or a web address to fetch (docs/letter-templates.md).

// The resolution a picture is kept at, for the size it is shown at: what
// printing a letter needs, and no more.
inline constexpr int EmbeddedPictureDpi = 200;

// The address of a picture to show at `shown` (CSS pixels, 96 to the
// inch): the picture brought down to EmbeddedPictureDpi at that size when
// it has more pixels, encoded in JPEG when it has no transparency and JPEG
// is smaller, else in PNG.
QString EmbeddedPictureName(const QImage& image, const QSizeF& shown);

// The picture an embedded address holds: "data:image/<kind>;base64,..."
// decoded. A null image for any other address, for data that is not a
// picture, and for a picture too large to decode safely.
QImage DecodeEmbeddedImage(const QUrl& name);

// The size of that picture, read from its header without decoding it; an
// invalid size when the address holds no picture.
QSize EmbeddedImageSize(const QUrl& name);
