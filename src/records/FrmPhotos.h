#pragma once

#include "widgets/OrvoForm.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedLayout;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEleve;

// "Photos": the photo of the pupil chosen in the tree, taken from a picture
// file of the workstation, brought to exactly 238 x 317 pixels (distorted
// when its proportions differ) and stored as his JPEG photo.
//
// The page follows WM_ORVO_ELEVE_CHANGED alone. Nothing is read before it
// is first shown: the places in place of drives (PhotoRoots) are listed
// then.
class TFrmPhotos : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmPhotos(QWidget* parent = nullptr);

    // The size of a stored photo.
    static constexpr int PhotoWidth = 238;
    static constexpr int PhotoHeight = 317;

    TEleve* Eleve() const { return FEleve; }
    // The chosen picture at its own size; null before one is chosen.
    const QImage& Picture() const { return FPicture; }

    // The handlers of the page's controls, callable as the controls call
    // them.
    void DriveComboBoxEx1Change();
    void DirectoryListBoxEx1Change();
    void FileListBoxEx1Change();
    void btnSaveClick();

    QWidget* PanTop = nullptr;
    QLineEdit* edNom = nullptr;
    QLineEdit* edPrenom = nullptr;
    QLineEdit* edClasse = nullptr;
    // The stored photo, or lblAucunePhoto in its place.
    QWidget* PhotoBox = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblAucunePhoto = nullptr;
    QComboBox* DriveComboBoxEx1 = nullptr;
    QTreeWidget* DirectoryListBoxEx1 = nullptr;
    QListWidget* FileListBoxEx1 = nullptr;
    QLabel* imgPreview = nullptr;
    QToolButton* btnSave = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void WMEleveChanged() override;

private:
    void buildLayout();
    void fillFolder(QTreeWidgetItem* item);
    // Image1 from the database: the pupil's stored photo or "aucune photo".
    void showStoredPhoto();
    void showPhoto(const QImage& photo);

    QStackedLayout* FPhotoLayout = nullptr;
    TEleve* FEleve = nullptr;
    QImage FPicture;
    bool FRootsListed = false;
};
