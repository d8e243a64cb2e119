/*
 * Builds the missing-grade list. BitBtn1Click walks the current school's pupils in order, reading
 * one class's cards at a time through LoadClasse. For each pupil it hands the subject rows his
 * card's FindMissingCotes reports to AddMissing, which makes them into items, and then frees his
 * card. FListed holds the teacher, course and class key of everything listed or found during a
 * check, so each key gives a single item. The found items join the list only when the check ends,
 * a column click re-sorts them, and WMPrint lays the list out in a report and opens its preview.
 */
#include "reportcards/FrmBulletinStatisque.h"

#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "documents/ReportPreviewSeam.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "widgets/ControlHelpers.h"
#include "widgets/EmptyListNote.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/FrmState.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Data role, on column 0 of an item, that holds its TMatiereClasse pointer as a void*;
// MatiereClasseOf reads it back.
constexpr int MatiereRole = Qt::UserRole;

// Shows the wait cursor for its lifetime; copying is deleted so that each override is paired with
// exactly one restore.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Joins the three texts with the control character 0x1F, so teacher "ab" with course "c" and
// teacher "a" with course "bc" give different keys, as long as no text holds that character.
QString ListedKey(const QString& professeur, const QString& matiere, const QString& classe)
{
    return professeur + QChar(0x1F) + matiere + QChar(0x1F) + classe;
}

// The key of a listed item, built from its first three columns; it equals the key AddMissing built
// for it, including the single space that stands for a blank teacher.
QString ListedKey(const QTreeWidgetItem* item)
{
    return ListedKey(item->text(TFrmBulletinStatisque::ColProfesseur),
        item->text(TFrmBulletinStatisque::ColMatiere), item->text(TFrmBulletinStatisque::ColClasse));
}
}  // namespace

TFrmBulletinStatisque::TFrmBulletinStatisque(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmBulletinStatisque"));
    setWindowTitle(QStringLiteral("Statistiques des Bulletins"));
    DeclareMessages({WM_ORVO_PRINT});
    TranslateWhenShown();

    lblTitre = new QLabel(QStringLiteral("Statistiques des Bulletins"), this);
    lblTitre->setObjectName(QStringLiteral("lblTitre"));
    QFont font = lblTitre->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    lblTitre->setFont(font);

    BitBtn1 = new QToolButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Recherche les cotes manquantes"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn1->setIconSize(QSize(32, 32));
    BitBtn1->setAutoRaise(true);
    connect(BitBtn1, &QToolButton::clicked, this, [this] {
        // The loop may free this page; nothing here runs after it.
        RunGuarded([this] { BitBtn1Click(); });
    });

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Professeur"), QStringLiteral("Matieres"),
        QStringLiteral("Classe"), QStringLiteral("Période")});
    ListView1->header()->setStretchLastSection(false);
    // Starting widths of the four columns, in header order; the last section does not stretch, so
    // the widths stay as set.
    const QList<int> widths{170, 240, 120, 150};
    for (int i = 0; i < widths.size(); ++i)
        ListView1->setColumnWidth(i, widths.at(i));
    ListView1->setRootIsDecorated(false);
    // One line of text per item: its height is not asked of every item.
    ListView1->setUniformRowHeights(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSectionsMovable(false);
    // Capturing by reference is fine here: RunGuarded calls the sort before the lambda returns.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
        [this](int column) { RunGuarded([&] { ListView1ColumnClick(column); }); });

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(lblTitre);
    top->addStretch(1);
    top->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListView1, 1);
}

TFrmBulletinStatisque::~TFrmBulletinStatisque() = default;

TMatiereClasse* TFrmBulletinStatisque::MatiereClasseOf(const QTreeWidgetItem* item)
{
    // Null for a null item; an item with nothing stored under MatiereRole also gives null, because
    // an empty QVariant yields a null void*.
    return item ? static_cast<TMatiereClasse*>(item->data(0, MatiereRole).value<void*>()) : nullptr;
}

void TFrmBulletinStatisque::BitBtn1Click()
{
    TEcole* ecole = CurrentEcole;
    // FChecking keeps a second check from starting while one runs; a missing school or one with no
    // pupils leaves the list untouched.
    if (FChecking || !ecole || ecole->Total() == 0)
        return;

    // Everything below that outlives a freed page or school lives on this
    // frame, not in the page.
    const QPointer<TFrmBulletinStatisque> alive(this);
    FChecking = true;
    FListed.clear();
    // Seeded with the keys of the items already listed, so a second check only appends keys they
    // lack.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        FListed.insert(ListedKey(ListView1->topLevelItem(i)));

    const TWaitCursor wait;
    QPointer<TFrmState> progress;
    int classeFirst = 0;
    int classeEnd = 0;
    // The items found join the list once, when the check ends (a failure
    // included): a list that grows lays itself out again at every progress
    // step.
    QPointer<QTreeWidget> list(ListView1);
    QList<QTreeWidgetItem*> found;
    // Runs on every way out, whether an early return or an exception. Because it is declared after
    // the wait cursor, it runs before that cursor is restored.
    const auto cleanup = qScopeGuard([&] {
        delete progress.data();
        // The QPointer is null once the list is gone; the found items then have nowhere to go and
        // are deleted.
        if (list)
            list->addTopLevelItems(found);
        else
            qDeleteAll(found);
        // Cards left by a failure go too, while their school is still shown.
        if (CurrentEcole == ecole) {
            for (int i = classeFirst; i < classeEnd; ++i)
                ecole->GetEleve(i)->FreeBulletins();
        }
        if (alive) {
            alive->FChecking = false;
            alive->FListed.clear();
        }
    });

    // The events the progress window runs may free this page (the year
    // menu frees the hosted page, then the school): the loop ends there.
    const auto gone = [&] { return !alive || CurrentEcole != ecole; };
    const int n = ecole->Total();
    // Progress is painted at every stride-th pupil. For 250 pupils the stride is 2, giving steps
    // 0, 2, …, 248 plus the last one, 249. Under 200 pupils the stride is 1, so every pupil is
    // shown.
    const int stride = std::max(1, n / 100);
    for (int i = 0; i < n; ++i) {
        // Created at the first pupil, and created again at a later pupil if the window was freed
        // in the meantime.
        if (!progress) {
            progress = new TFrmState(window());
            progress->SetCaption(QStringLiteral("Vérification des bulletins"),
                QStringLiteral("Recherche des cotes manquantes..."));
            if (gone())
                return;
            progress->show();
        }
        TEleve* eleve = ecole->GetEleve(i);
        // Each step paints the progress window: one step per hundredth of
        // the pupils keeps that below the reading.
        if (i % stride == 0 || i == n - 1) {
            progress->SetProgress(i, n - 1, eleve->NomPrenom());
            if (gone())
                return;
        }
        // LoadClasse reads the run of consecutive pupils that share pupil i's class; once i passes
        // that run, the next run is read.
        if (i >= classeEnd) {
            classeFirst = i;
            classeEnd = LoadClasse(*ecole, i);
        }
        AddMissing(*eleve, found);
        // Freed once checked, so at most one run of cards is held at a time.
        eleve->FreeBulletins();
    }
    // Deleted here; the guard then finds a null QPointer and deletes nothing.
    delete progress.data();
    // Said only once a whole check found nothing: the list before a check
    // is empty too.
    SetEmptyListNote(ListView1, QStringLiteral("Aucune cote ne manque."));
    setFocus();
}

int TFrmBulletinStatisque::LoadClasse(TEcole& ecole, int first)
{
    // Pupils are grouped by their class pointer. A run ends at the first pupil whose class
    // differs, so a class met again further on is read as a separate run.
    const TClasse* classe = ecole.GetEleve(first)->Classe();
    QList<TEleve*> eleves;
    int end = first;
    for (; end < ecole.Total() && ecole.GetEleve(end)->Classe() == classe; ++end) {
        TEleve* eleve = ecole.GetEleve(end);
        // Read afresh: grades saved elsewhere since an earlier read count.
        eleve->FreeBulletins();
        eleves.append(eleve);
    }
    // Only read, and freed pupil by pupil once checked.
    TEleve::LoadBulletins(eleves, TCardReading::ToConsult);
    // Example: with pupils 0 to 2 in one class, LoadClasse(ecole, 0) answers 3, the first index of
    // the next run; at the end of the school it answers Total().
    return end;
}

void TFrmBulletinStatisque::AddMissing(TEleve& eleve, QList<QTreeWidgetItem*>& found)
{
    TBulletinEleve* bulletin = nullptr;
    try {
        // The class was read as a whole: a pupil holding no card has none,
        // unless his grid has no model, which Bulletin tells without reading.
        if (!eleve.HoldsBulletin() && eleve.Grille() && eleve.Grille()->ClasseBulletin()
            && eleve.Grille()->ClasseBulletin()->Modele)
            return;
        // Reading the card may throw either of the exceptions caught below; the pupil then has
        // nothing to list.
        bulletin = eleve.Bulletin();
    } catch (const ENoBulletinEleve&) {
        return;
    } catch (const ENoModeleBulletinAssigned&) {
        return;
    }
    QList<TBulletinEleveMatiere*> rows;
    QString libelle;
    // FindMissingCotes fills rows and the period's label; a count of zero leaves nothing to add.
    if (bulletin->FindMissingCotes(rows, libelle) == 0)
        return;
    const QString classe = eleve.Classe() ? eleve.Classe()->Key : QString();
    for (const TBulletinEleveMatiere* row : std::as_const(rows)) {
        QString professeur = row->NomProfesseur();
        // A row with no teacher name is listed under a single space. The key keeps that space, so
        // a later check seeded from the list matches it.
        if (professeur.isEmpty())
            professeur = QStringLiteral(" ");
        const QString matiere = row->LibelleCours();
        const QString key = ListedKey(professeur, matiere, classe);
        // One item per teacher, course and class across all pupils; the first row found gives the
        // item its period label and its subject pointer.
        if (FListed.contains(key))
            continue;
        FListed.insert(key);
        auto* item = new QTreeWidgetItem(QStringList{professeur, matiere, classe, libelle});
        item->setData(0, MatiereRole, QVariant::fromValue<void*>(row->MatiereClasse()));
        found.append(item);
    }
}

void TFrmBulletinStatisque::ListView1ColumnClick(int column)
{
    // All items are taken out, stable-sorted and put back. Equal texts keep their earlier order,
    // so clicking one column after another sorts by the new column and, among ties, by the old
    // one.
    QTreeWidgetItem* current = ListView1->currentItem();
    QList<QTreeWidgetItem*> items;
    items.reserve(ListView1->topLevelItemCount());
    while (ListView1->topLevelItemCount() > 0)
        items.append(ListView1->takeTopLevelItem(0));
    std::stable_sort(
        items.begin(), items.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            return CompareListItemsByColumn(a, b, column) < 0;
        });
    ListView1->addTopLevelItems(items);
    // The current item was taken out and put back, so it is made current again.
    if (current)
        ListView1->setCurrentItem(current);
}

void TFrmBulletinStatisque::WMPrint()
{
    if (ListView1->topLevelItemCount() == 0) {
        Dialogs().messageBox(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    report::Document document;
    {
        // The wait cursor covers only the preparation of the report; the preview opens with the
        // normal cursor.
        const TWaitCursor wait;
        // The layout is read from the application's resources; if the file cannot be opened, the
        // report gets an empty layout.
        QFile file(QStringLiteral(":/reports/ListeCotesManquantes.xml"));
        const QByteArray layout = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        TRapport rapport(QStringLiteral("Liste des cotes manquantes"), TReportTree(), layout, this);
        rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
        rapport.SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
        rapport.SetVariable(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
        rapport.SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
        rapport.SetVariable(QStringLiteral("TelEcole"), GlobalParams.TelEcole);
        if (CurrentEcole)
            rapport.SetVariable(QStringLiteral("AnneeScolaire"), CurrentEcole->SchoolYearLabel());
        rapport.LoadFromListView(*ListView1);
        document = rapport.Prepare();
    }
    ShowReportPreview(document, this);
}
