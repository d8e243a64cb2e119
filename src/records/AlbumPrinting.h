#pragma once

#include "documents/ReportTree.h"
#include "report/PageModel.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>

class QWidget;
class TEcole;
class TEleve;
class TRapport;
struct TPrintReply;

// The class photo album: its titles, the pupils of a print job, its
// records and the report that prints them with the album template
// (":/reports/AlbumPhoto.xml").

enum class TAlbumGrouping { ParClasse, ParAnnee };

// "Album photo de la classe"; in a German-speaking school ("D") the album
// by class and the album by study year.
QStringList AlbumTitles(const QString& langue);

// The reply's pupils in their order, then for each of its classes the
// pupils who have not left, whatever the wall shows. A pupil chosen alone
// and through his class comes twice.
QList<TEleve*> AlbumPupilsToPrint(const TPrintReply& reply);

// The album's records: one group per class, started whenever a pupil's
// class differs from the previous pupil's ("Classe" = the class key); or
// one group per level of the classes ("Niveau"), each level once, the
// levels in order and each level's pupils by surname in French order.
// Each pupil carries "PhotoID", "NomEleve", "PrenomEleve" and
// "ClasseDisplay" (class code and sub-class, a blank, the grid code).
TReportTree BuildAlbumTree(const QList<TEleve*>& eleves, TAlbumGrouping grouping);

// One album print: the records, the variables, and the photos read class
// by class (one statement per class of the job), decoded as the engine
// asks for them. A photo that cannot be decoded prints an empty frame.
class TPhotoAlbum {
public:
    TPhotoAlbum(TEcole& ecole, const QList<TEleve*>& eleves, TAlbumGrouping grouping, const QString& title,
        QWidget* owner = nullptr);
    ~TPhotoAlbum();
    TPhotoAlbum(const TPhotoAlbum&) = delete;
    TPhotoAlbum& operator=(const TPhotoAlbum&) = delete;

    TRapport& Rapport() { return *FRapport; }
    report::Document Prepare();
    // Shows the album in the preview.
    void Show();

    // What the photo routine answers for a "PhotoID": a null picture for a
    // text that is not a pupil's id of the job, a pupil without photo or a
    // photo that cannot be decoded.
    QImage Photo(const QString& photoId);

private:
    std::unique_ptr<TRapport> FRapport;
    QHash<int, QByteArray> FStored;
    // The engine asks for a picture more than once while placing a row.
    QCache<int, QImage> FDecoded;
};
