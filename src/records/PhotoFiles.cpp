#include "records/PhotoFiles.h"

#include <QDir>
#include <QImageReader>
#include <QStorageInfo>

namespace {
std::optional<QStringList>& InstalledRoots()
{
    static std::optional<QStringList> roots;
    return roots;
}
}  // namespace

QStringList PhotoRoots()
{
    if (InstalledRoots())
        return *InstalledRoots();
    QStringList roots{QDir::homePath(), QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    return roots;
}

void SetPhotoRoots(std::optional<QStringList> roots)
{
    InstalledRoots() = std::move(roots);
}

QStringList SubFolders(const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name :
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        paths.append(dir.filePath(name));
    return paths;
}

QStringList PictureFiles(const QString& folder)
{
    // QDir matches name filters ignoring case unless told otherwise.
    return QDir(folder).entryList(
        {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files,
        QDir::Name | QDir::IgnoreCase);
}

QImage ReadPictureFile(const QString& path)
{
    // The reader refuses a picture whose decoding would need more memory
    // than its allocation limit, so a huge picture is refused like a file
    // that is not a picture at all.
    QImageReader reader(path);
    return reader.read();
}
