/*
 * Turns a print job's pupils into the photo album report. AlbumPupilsToPrint gathers the pupils,
 * BuildAlbumTree groups them into report records, and TPhotoAlbum joins that tree with the
 * template, the school variables and a photo routine. The stored photo bytes are all read at
 * construction, class by class, into FStored. The report engine later calls Photo for each
 * PhotoID, which decodes on demand and keeps up to 24 decoded pictures in FDecoded. The routine
 * captures the album, so Prepare and Show run only while the album exists.
 */
#include "records/AlbumPrinting.h"

#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ElevePhotos.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace {

// Decoded photos kept while the engine lays out a few rows of them.
constexpr int DecodedPhotosKept = 24;

QByteArray AlbumTemplate()
{
    // A template that cannot be opened yields an empty byte array, which is passed to the report
    // unchanged.
    QFile file(QStringLiteral(":/reports/AlbumPhoto.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void AddPupil(TReportNode& group, const TEleve& eleve)
{
    // The child node is named by the surname; PhotoID carries the pupil's id as text, which Photo
    // parses back into a number.
    TReportNode& node = group.AddChild(eleve.NOM);
    node.Values.Add(QStringLiteral("PhotoID"), QString::number(eleve.Id));
    node.Values.Add(QStringLiteral("NomEleve"), eleve.NOM);
    node.Values.Add(QStringLiteral("PrenomEleve"), eleve.PRENOM);
    // For example, class code "3", sub-class "A" and grid "G2" give "3A G2".
    node.Values.Add(QStringLiteral("ClasseDisplay"),
        eleve.CLASSE_CODE + eleve.SOUS_CLASSE + QLatin1Char(' ') + eleve.GRILLE_CODE);
}

QString ClasseKey(const TEleve& eleve)
{
    // A pupil without a class gets an empty key here and level 0 in Niveau.
    return eleve.Classe() ? eleve.Classe()->Key : QString();
}

int Niveau(const TEleve& eleve)
{
    return eleve.Classe() ? eleve.Classe()->Niveau() : 0;
}

}  // namespace

QStringList AlbumTitles(const QString& langue)
{
    // Any language other than "D" gets the single French title, so report index 1 exists only for
    // "D".
    if (langue == QStringLiteral("D"))
        return {QStringLiteral("Schüler Album (Klasse)"), QStringLiteral("Schüler Album (Jahr)")};
    return {QStringLiteral("Album photo de la classe")};
}

QList<TEleve*> AlbumPupilsToPrint(const TPrintReply& reply)
{
    QList<TEleve*> eleves;
    // Pupils chosen one by one come first, in the reply's order; a null class in the list is
    // skipped by the loop condition.
    if (reply.Eleves)
        eleves = *reply.Eleves;
    if (reply.Classes) {
        for (const TClasse* classe : *reply.Classes) {
            for (int i = 0; classe && i < classe->EleveCount(); ++i) {
                TEleve* eleve = classe->GetEleve(i);
                // Pupils who have left are dropped only when they are reached through a class;
                // chosen alone, they stay.
                if (!eleve->IsSorti())
                    eleves.append(eleve);
            }
        }
    }
    return eleves;
}

TReportTree BuildAlbumTree(const QList<TEleve*>& eleves, TAlbumGrouping grouping)
{
    TReportTree tree;
    if (grouping == TAlbumGrouping::ParClasse) {
        TReportNode* group = nullptr;
        QString current;
        for (const TEleve* eleve : eleves) {
            const QString key = ClasseKey(*eleve);
            // A group starts on each change of key, not once per distinct class: the sequence 3A,
            // 3B, 3A gives three groups, two of them keyed 3A.
            if (!group || key != current) {
                group = &tree.AddRoot(key);
                group->Values.Add(QStringLiteral("Classe"), key);
                current = key;
            }
            AddPupil(*group, *eleve);
        }
        return tree;
    }
    // One group per level, however the levels alternate in the job.
    std::map<int, QList<const TEleve*>> levels;
    // std::map keeps the levels ascending, so level 0, which holds pupils without a class, comes
    // first.
    for (const TEleve* eleve : eleves)
        levels[Niveau(*eleve)].append(eleve);
    for (auto& [niveau, pupils] : levels) {
        // stable_sort keeps pupils with equal surnames in the job's order.
        std::stable_sort(pupils.begin(), pupils.end(),
            [](const TEleve* a, const TEleve* b) { return CompareFrench(a->NOM, b->NOM) < 0; });
        TReportNode& group = tree.AddRoot(QString::number(niveau));
        group.Values.Add(QStringLiteral("Niveau"), QString::number(niveau));
        for (const TEleve* eleve : pupils)
            AddPupil(group, *eleve);
    }
    return tree;
}

TPhotoAlbum::TPhotoAlbum(TEcole& ecole, const QList<TEleve*>& eleves, TAlbumGrouping grouping,
    const QString& title, QWidget* owner)
    : FDecoded(DecodedPhotosKept)
{
    FRapport = std::make_unique<TRapport>(title, 1, BuildAlbumTree(eleves, grouping), AlbumTemplate(), owner);
    FRapport->SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    FRapport->SetVariable(QStringLiteral("AnneeScolaire"), ecole.SchoolYearLabel());
    FRapport->SetVariable(QStringLiteral("LangueORVO"), GlobalParams.Langue);
    if (grouping == TAlbumGrouping::ParAnnee)
        FRapport->SetVariable(QStringLiteral("TypeAffichage"), QStringLiteral("Niveau"));
    FRapport->Author = GlobalParams.NomEcole;
    // Each PhotoID the engine meets is answered through Photo, which decodes and caches.
    FRapport->OnPhoto = [this](const QString& photoId, QImage& picture) { picture = Photo(photoId); };

    // The photos of each class of the job together.
    QList<const TClasse*> order;
    QHash<const TClasse*, QList<TEleve*>> byClasse;
    for (TEleve* eleve : eleves) {
        // Pupils of another school keep their place in the tree, but no photo is read for them, so
        // their frames print empty.
        if (eleve->Owner() != &ecole)
            continue;
        const TClasse* classe = eleve->Classe();
        // order records each class at its first appearance, so reads follow the job's order;
        // pupils of one class met apart still share one read, and a null class forms its own
        // batch.
        if (!byClasse.contains(classe))
            order.append(classe);
        byClasse[classe].append(eleve);
    }
    for (const TClasse* classe : std::as_const(order))
        FStored.insert(ReadElevePhotos(ecole.DataModule(), byClasse.value(classe)));
}

TPhotoAlbum::~TPhotoAlbum() = default;

QImage TPhotoAlbum::Photo(const QString& photoId)
{
    bool ok = false;
    const int id = photoId.toInt(&ok);
    // Non-numeric text, ids of 0 or less, and ids without stored bytes all give a null picture
    // without touching the cache.
    if (!ok || id <= 0 || !FStored.contains(id))
        return {};
    // QImage shares its data implicitly, so returning the cached picture by value copies no
    // pixels.
    if (const QImage* decoded = FDecoded.object(id))
        return *decoded;
    QImage photo;
    // A failed decode leaves photo null, and that null picture is cached too, so a bad photo is
    // not decoded again while it stays cached.
    DecodeElevePhoto(FStored.value(id), photo);
    // The cache takes ownership of the new QImage; with a cost of 1 each, it holds at most 24
    // pictures and drops the oldest beyond that.
    FDecoded.insert(id, new QImage(photo));
    return photo;
}

report::Document TPhotoAlbum::Prepare()
{
    return FRapport->Prepare();
}

void TPhotoAlbum::Show()
{
    FRapport->ShowReport();
}
