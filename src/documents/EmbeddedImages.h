#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// Pictures live inside a letter template itself, as "data:" addresses
// holding the encoded picture: a template never names a file, a resource
// or a web address to fetch (docs/letter-templates.md).

// The address of a picture embedded as PNG.
QString EmbeddedImageName(const QImage& image);

// The picture an embedded address holds: "data:image/<kind>;base64,..."
// decoded. A null image for any other address, for data that is not a
// picture, and for a picture too large to decode safely.
QImage DecodeEmbeddedImage(const QUrl& name);
