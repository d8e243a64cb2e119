#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Where the photo page looks for pictures, and how it reads them.

// The places offered in place of drives: the home folder, "/" and the
// mounted volumes, each once, in that order. A list installed by
// SetPhotoRoots takes their place (a test's temporary folder).
QStringList PhotoRoots();
// Installs the places PhotoRoots answers; nothing goes back to the
// workstation's own.
void SetPhotoRoots(std::optional<QStringList> roots);

// The folders directly inside the folder (hidden ones left out), as full
// paths in name order, letter case ignored.
QStringList SubFolders(const QString& folder);

// The names of the picture files in the folder: *.bmp, *.jpg and *.jpeg,
// letter case ignored, in name order.
QStringList PictureFiles(const QString& folder);

// The picture of the file at its own size; a null image when the file is
// not a picture the program reads or too large to decode.
QImage ReadPictureFile(const QString& path);
