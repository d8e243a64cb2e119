/*
 * Lets the user pick a picture file on the workstation and store it as the current pupil's photo.
 * When the page is first shown, showEvent fills the root combo; the chosen root becomes the tree's
 * only top item. A folder's subfolders are read when it is first opened, and choosing a folder
 * lists its picture files. Choosing a file loads it into FPicture and the preview. btnSaveClick
 * turns FPicture into a PhotoWidth x PhotoHeight image, shows it in Image1 and writes it through
 * the pupil held in FEleve, which WMEleveChanged sets.
 */
#include "records/FrmPhotos.h"

#include "core/Dialogs.h"
#include "core/Rescale.h"
#include "model/Eleve.h"
#include "records/PhotoFiles.h"
#include "widgets/EcoleTree.h"
#include "widgets/WindowsColor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString NoEleve = QStringLiteral("Vous devez sélectionner un élève");
const QString NoPicture = QStringLiteral("Vous devez choisir un fichier de photo");
const QString NotAPicture
    = QStringLiteral("Le fichier « %1 » ne peut pas servir de photo : ce n'est pas une image BMP ou JPEG "
                     "lisible, ou elle est trop grande.");
const QString EleveSupprime = QStringLiteral(
    "Cet élève n'existe plus : il a été supprimé sur un autre poste. Sa photo n'a pas été enregistrée.");

// PathRole holds the full path of a folder item in the tree and of a file item in the list.
// FilledRole marks the tree items whose subfolders have already been added.
constexpr int PathRole = Qt::UserRole;
constexpr int FilledRole = Qt::UserRole + 1;

// The hourglass for the length of a scope, whatever way it is left.
class TWaitCursor {
public:
    // Qt stacks override cursors, so each instance pushes one and its destructor pops that one.
    // Copying is deleted so that one cursor is never restored twice.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// addWidget reparents content into the group, so the widget passed in is owned by the group from
// then on.
QGroupBox* Group(const QString& title, QWidget* content, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(content);
    return group;
}

QLineEdit* ReadOnlyEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// The item is made outside any tree, and the caller adds it as a top item or as a child.
QTreeWidgetItem* FolderItem(const QString& path, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, PathRole, path);
    // Whether a folder holds others is learnt when it is opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}
}  // namespace

TFrmPhotos::TFrmPhotos(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmPhotos"));
    setWindowTitle(QStringLiteral("Photos"));
    DeclareMessages({WM_ORVO_ELEVE_CHANGED});
    TranslateWhenShown();
    buildLayout();
}

void TFrmPhotos::buildLayout()
{
    auto* layout = new QVBoxLayout(this);

    PanTop = new QWidget(this);
    PanTop->setObjectName(QStringLiteral("PanTop"));
    PanTop->setAutoFillBackground(true);
    QPalette palette = PanTop->palette();
    // Without setAutoFillBackground the Window colour set here would not be painted behind the
    // panel.
    palette.setColor(QPalette::Window, WindowsColor(16764108));
    PanTop->setPalette(palette);
    auto* top = new QHBoxLayout(PanTop);
    auto* fields = new QGridLayout();
    edNom = ReadOnlyEdit(QStringLiteral("edNom"), PanTop);
    edPrenom = ReadOnlyEdit(QStringLiteral("edPrenom"), PanTop);
    edClasse = ReadOnlyEdit(QStringLiteral("edClasse"), PanTop);
    fields->addWidget(new QLabel(QStringLiteral("Nom :"), PanTop), 0, 0);
    fields->addWidget(edNom, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Prénom :"), PanTop), 1, 0);
    fields->addWidget(edPrenom, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Classe :"), PanTop), 2, 0);
    fields->addWidget(edClasse, 2, 1);
    top->addLayout(fields);
    top->addStretch();

    // A plain panel rather than a stacked widget, so that the translation
    // reaches the caption.
    PhotoBox = new QWidget(PanTop);
    PhotoBox->setObjectName(QStringLiteral("PhotoBox"));
    // Image1's maximum is the box's size, and showPhoto scales to that maximum with the
    // proportions kept. For example, 238 x 317 scales by about 0.293 to about 70 x 93, so a stored
    // photo fills the box.
    PhotoBox->setFixedSize(70, 93);
    FPhotoLayout = new QStackedLayout(PhotoBox);
    Image1 = new QLabel(PhotoBox);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMaximumSize(70, 93);
    Image1->setAlignment(Qt::AlignCenter);
    lblAucunePhoto = new QLabel(QStringLiteral("aucune photo"), PhotoBox);
    lblAucunePhoto->setObjectName(QStringLiteral("lblAucunePhoto"));
    lblAucunePhoto->setAlignment(Qt::AlignCenter);
    lblAucunePhoto->setWordWrap(true);
    FPhotoLayout->addWidget(Image1);
    FPhotoLayout->addWidget(lblAucunePhoto);
    // "aucune photo" is shown until a pupil's stored photo is loaded.
    FPhotoLayout->setCurrentWidget(lblAucunePhoto);
    top->addWidget(PhotoBox);
    layout->addWidget(PanTop);

    auto* body = new QHBoxLayout();
    auto* folders = new QWidget(this);
    auto* foldersLayout = new QVBoxLayout(folders);
    foldersLayout->setContentsMargins(0, 0, 0, 0);
    DriveComboBoxEx1 = new QComboBox(folders);
    DriveComboBoxEx1->setObjectName(QStringLiteral("DriveComboBoxEx1"));
    DirectoryListBoxEx1 = new QTreeWidget(folders);
    DirectoryListBoxEx1->setObjectName(QStringLiteral("DirectoryListBoxEx1"));
    DirectoryListBoxEx1->setHeaderHidden(true);
    foldersLayout->addWidget(DriveComboBoxEx1);
    foldersLayout->addWidget(DirectoryListBoxEx1);
    body->addWidget(Group(QStringLiteral("Liste des dossiers"), folders, this), 1);

    FileListBoxEx1 = new QListWidget(this);
    FileListBoxEx1->setObjectName(QStringLiteral("FileListBoxEx1"));
    body->addWidget(Group(QStringLiteral("Liste des photos"), FileListBoxEx1, this), 1);

    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // 225 x 300 has nearly the proportions of 238 x 317. Because the preview, like the save,
    // ignores the picture's proportions, a 640 x 480 picture looks as distorted here as it will
    // once stored.
    imgPreview->setFixedSize(225, 300);
    imgPreview->setAlignment(Qt::AlignCenter);
    auto* preview = Group(QStringLiteral("Aperçu de la photo"), imgPreview, this);
    preview->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    body->addWidget(preview, 0, Qt::AlignTop);

    btnSave = new QToolButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnSave->setIconSize(QSize(32, 32));
    body->addWidget(btnSave, 0, Qt::AlignTop);
    layout->addLayout(body, 1);

    connect(DriveComboBoxEx1, &QComboBox::currentIndexChanged, this, &TFrmPhotos::DriveComboBoxEx1Change);
    // Folders are read lazily: opening an item runs fillFolder for that item only.
    connect(DirectoryListBoxEx1, &QTreeWidget::itemExpanded, this, &TFrmPhotos::fillFolder);
    connect(
        DirectoryListBoxEx1, &QTreeWidget::currentItemChanged, this, &TFrmPhotos::DirectoryListBoxEx1Change);
    connect(FileListBoxEx1, &QListWidget::currentItemChanged, this, &TFrmPhotos::FileListBoxEx1Change);
    connect(btnSave, &QToolButton::clicked, this, &TFrmPhotos::btnSaveClick);
}

void TFrmPhotos::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // The roots are listed once in the page's life. Later shows keep the root, folder and file the
    // user left.
    if (FRootsListed)
        return;
    FRootsListed = true;
    // The first addItem would move the current index from -1 to 0 and run the handler while the
    // combo is still half filled. The handler is run once, by hand, after the loop. With no roots,
    // currentData is empty and only the lists are cleared.
    const QSignalBlocker blocker(DriveComboBoxEx1);
    for (const QString& root : PhotoRoots())
        DriveComboBoxEx1->addItem(QDir::toNativeSeparators(root), root);
    DriveComboBoxEx1Change();
}

void TFrmPhotos::DriveComboBoxEx1Change()
{
    DirectoryListBoxEx1->clear();
    FileListBoxEx1->clear();
    const QString root = DriveComboBoxEx1->currentData().toString();
    if (root.isEmpty())
        return;
    QTreeWidgetItem* item = FolderItem(root, DriveComboBoxEx1->currentText());
    DirectoryListBoxEx1->addTopLevelItem(item);
    // The item must be in the tree before it is expanded. Expanding emits itemExpanded, which
    // fills the first level through fillFolder. Making it current then lists the root's own
    // pictures through DirectoryListBoxEx1Change.
    item->setExpanded(true);
    DirectoryListBoxEx1->setCurrentItem(item);
}

void TFrmPhotos::fillFolder(QTreeWidgetItem* item)
{
    // The FilledRole guard keeps a folder that is closed and opened again from getting its
    // children twice. A folder's contents are therefore read only once until the root is chosen
    // again.
    if (item->data(0, FilledRole).toBool())
        return;
    item->setData(0, FilledRole, true);
    const QStringList folders = SubFolders(item->data(0, PathRole).toString());
    for (const QString& path : folders)
        item->addChild(FolderItem(path, QDir(path).dirName()));
    // An empty folder loses the arrow that FolderItem gave it.
    if (folders.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TFrmPhotos::DirectoryListBoxEx1Change()
{
    // Clearing may report a null current item to FileListBoxEx1Change, which ignores it. FPicture
    // and the preview keep the last picture chosen, even one from another folder.
    FileListBoxEx1->clear();
    const QTreeWidgetItem* item = DirectoryListBoxEx1->currentItem();
    if (!item)
        return;
    const QDir folder(item->data(0, PathRole).toString());
    // The blocker keeps filling the list from reaching FileListBoxEx1Change, so a file is read
    // only when the user picks it.
    const QSignalBlocker blocker(FileListBoxEx1);
    for (const QString& name : PictureFiles(folder.path())) {
        auto* file = new QListWidgetItem(name, FileListBoxEx1);
        file->setData(PathRole, folder.filePath(name));
    }
    DirectoryListBoxEx1->setFocus();
}

void TFrmPhotos::FileListBoxEx1Change()
{
    const QListWidgetItem* item = FileListBoxEx1->currentItem();
    // A null item, as after the list is cleared, gives an empty path and nothing is read.
    const QString path = item ? item->data(PathRole).toString() : QString();
    if (path.isEmpty())
        return;
    QImage picture = ReadPictureFile(path);
    if (picture.isNull()) {
        // The preview keeps the picture it showed, and so does a save.
        ShowTaskDialog(TaskDialogIcon::Warning, {}, NotAPicture.arg(QDir::toNativeSeparators(path)));
        return;
    }
    // FPicture keeps the picture at its own size, and only the preview is scaled, to 225 x 300
    // with the proportions ignored.
    FPicture = std::move(picture);
    imgPreview->setPixmap(QPixmap::fromImage(
        FPicture.scaled(imgPreview->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TFrmPhotos::WMEleveChanged()
{
    FEleve = CurrentEleve;
    // A null pupil leaves the fields as they were. With FEleve null, btnSaveClick then answers
    // NoEleve.
    if (!FEleve)
        return;
    edNom->setText(FEleve->NOM);
    edPrenom->setText(FEleve->PRENOM);
    // The class code and sub-class are joined with no separator, for example "3" and "B" give
    // "3B".
    edClasse->setText(FEleve->CLASSE_CODE + FEleve->SOUS_CLASSE);
    showStoredPhoto();
}

void TFrmPhotos::showStoredPhoto()
{
    // LoadPhotoEleve's result chooses the page: Image1 when it answers true, the caption
    // otherwise.
    FPhotoLayout->setCurrentWidget(LoadPhotoEleve(FEleve, Image1) ? Image1 : lblAucunePhoto);
}

void TFrmPhotos::showPhoto(const QImage& photo)
{
    Image1->setPixmap(QPixmap::fromImage(photo).scaled(
        Image1->maximumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    FPhotoLayout->setCurrentWidget(Image1);
}

void TFrmPhotos::btnSaveClick()
{
    // The hourglass is held across both early returns and the save, and it goes away on each path
    // out.
    const TWaitCursor wait;
    if (!FEleve) {
        ShowTaskDialog(TaskDialogIcon::Information, {}, NoEleve);
        return;
    }
    if (FPicture.isNull()) {
        ShowTaskDialog(TaskDialogIcon::Information, {}, NoPicture);
        return;
    }
    // The picture drawn on an opaque bitmap of its own size (a transparent
    // part comes out white), then resampled to the photo's size whatever its
    // proportions.
    QImage source(FPicture.size(), QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        // The painter lives in its own block so that it ends, and finishes drawing, before Rescale
        // reads source.
        QPainter painter(&source);
        painter.drawImage(0, 0, FPicture);
    }
    QImage photo(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    // For example, a 640 x 480 picture is squeezed to 238 across, by about 0.37, and to 317 down,
    // by about 0.66.
    Rescale(source, photo, false);
    // The new photo is shown before the write. If the write is refused, showStoredPhoto puts back
    // what the database holds.
    showPhoto(photo);
    // Answers false when the pupil's row is gone: deleted on another
    // workstation.
    if (!FEleve->SavePhoto(photo)) {
        ShowTaskDialog(TaskDialogIcon::Warning, {}, EleveSupprime);
        showStoredPhoto();
    }
    // Image1 is asked to repaint whichever photo the save left in it.
    Image1->update();
}
