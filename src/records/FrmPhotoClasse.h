#pragma once

#include "widgets/OrvoForm.h"

#include <QList>
#include <QPoint>
#include <QStringList>

class QLabel;
class QScrollArea;
class TCadrePhoto;
class TClasse;

// The places of `count` frames of `frameSize` in a box `boxWidth` wide:
// rows from the left, 18 pixels apart and from the left edge; a frame that
// would cross the box's right edge starts the next row; rows are 20 pixels
// apart.
QList<QPoint> AlbumFramePositions(int count, int boxWidth, QSize frameSize);

// "Album Photo": the photo wall of the current class, one frame per pupil
// (those who left only when "Inclure les élèves radiés" is on), and the
// printed photo albums of chosen pupils and classes.
//
// The wall is rebuilt only when the class or that choice changed since it
// was built. A class chosen again while the wall is being built is shown
// once that build ends: two builds never run into each other.
class TFrmPhotoClasse : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmPhotoClasse(QWidget* parent = nullptr);
    ~TFrmPhotoClasse() override;

    // The titles offered to the print wizard, made when the page is shown.
    const QStringList& PrintableDocuments() const { return FTitles; }
    // The frames in the wall's order.
    QList<TCadrePhoto*> Frames() const;
    // How many times the wall has been built.
    int BuildCount() const { return FBuildCount; }

    QLabel* Label1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void WMClasseChanged() override;
    void WMEleveChanged() override { WMClasseChanged(); }
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    // False when the page went away while the wall was being built.
    bool Rebuild();
    void LayoutFrames();

    QWidget* FWall = nullptr;
    QList<TCadrePhoto*> FFrames;
    QStringList FTitles;
    const TClasse* FShownClasse = nullptr;
    bool FShownRadies = false;
    bool FBuilding = false;
    bool FChangedWhileBuilding = false;
    int FBuildCount = 0;
};
