/*
 * Runs a modal dialog that gathers the reason, kind, place, work and schedule of a sanction that
 * replaces one not carried out. Prepare creates a fresh fact and sanction on the data module, and
 * fills the reason and the work from the old sanction. Each edited schedule row is copied into an
 * entry held in FHoraires, and a check in the grid redraws the day cells from those entries.
 * "Valider" commits the grid edit and checks the schedule and the required fields. Only then does
 * it move the dated entries and the typed fields onto the new objects and accept. The done
 * override keeps the dialog open after a failed check.
 */
#include "discipline/FrmAgravationSanction.h"

#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "discipline/ScheduleGrid.h"
#include "model/DisciplineRegistre.h"
#include "model/TypeSanctions.h"
#include "widgets/FormTranslation.h"
#include "widgets/TextLimits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The lengths of the columns the fields are stored in.
constexpr int MaxMotif = 5000;
constexpr int MaxType = 50;
constexpr int MaxLieu = 20;
constexpr int MaxTravail = 4000;

}  // namespace

// The kinds' labels only fill the choices: with a null list the combo stays empty, but any text
// can still be typed into it.
TFrmAgravation2::TFrmAgravation2(TDataModule1& dataModule, const TTypeSanctions* kinds, QWidget* parent)
    : QDialog(parent)
    , FDataModule(dataModule)
{
    setObjectName(QStringLiteral("FrmAgravation2"));
    setWindowTitle(QStringLiteral("Agravation d'une Sanction"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    memMotif = Memo(this, "memMotif", MaxMotif);
    form->addRow(QStringLiteral("Motif de l'agravation:"), memMotif);
    cmbTypeSanction = FreeTextCombo(this, "cmbTypeSanction", MaxType);
    form->addRow(QStringLiteral("Sanction Attribuée:"), cmbTypeSanction);
    cmbLieuSanction = FreeTextCombo(this, "cmbLieuSanction", MaxLieu);
    form->addRow(QStringLiteral("Lieu de la sanction:"), cmbLieuSanction);
    HyperGrid2 = new TScheduleGrid(false, this);
    HyperGrid2->setObjectName(QStringLiteral("HyperGrid2"));
    form->addRow(QStringLiteral("Planification:"), HyperGrid2);
    memTravail = Memo(this, "memTravail", MaxTravail);
    form->addRow(QStringLiteral("Travail Imposé:"), memTravail);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Valider"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAgravation2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    connect(HyperGrid2, &TScheduleGrid::RowEdited, this, &TFrmAgravation2::CopyRow);
    connect(HyperGrid2, &TScheduleGrid::CellChecked, this, &TFrmAgravation2::ShowDays);

    if (kinds) {
        for (int i = 0; i < kinds->Total(); ++i)
            cmbTypeSanction->addItem(kinds->GetItem(i)->LIBELLE);
    }
    // Starts with no kind shown, so that OK refuses the dialog until a kind is picked or typed.
    cmbTypeSanction->setCurrentIndex(-1);
}

TFrmAgravation2::~TFrmAgravation2() = default;

void TFrmAgravation2::Prepare(const THoraireSanction& horaire, const TSanction& sanction)
{
    // Prepare must run before OK: until then FFait and FSanction are null, and BitBtn1Click hands
    // nothing over to them. A second call replaces both objects.
    FFait = std::make_unique<TFaitDiscipline>(FDataModule);
    FSanction = std::make_unique<TSanction>(FDataModule);
    // The reason names the old sanction's kind and the day of the entry not done. The date part is
    // empty when that entry has no day.
    memMotif->setPlainText(QStringLiteral("La sanction suivante a été imposée : ") + sanction.TYPE
        + QLatin1Char('\n') + QStringLiteral("et n'a pas été accomplie à la date du ")
        + DateToStrOrEmpty(horaire.DateSanction));
    memTravail->setPlainText(sanction.TRAVAIL);
}

void TFrmAgravation2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (GlobalParams.Traductions)
        TranslateForm(this, *GlobalParams.Traductions);
    // Each showing starts closable, whatever a check refused during an earlier showing.
    FCanClose = true;
    cmbTypeSanction->setFocus();
}

// A row's entry follows its cells; a cell empty or unreadable gives 0.
void TFrmAgravation2::CopyRow(int row)
{
    // Grid rows are counted from 1: row 1 is FHoraires[0]. Rows outside 1..EntryRows are ignored.
    if (row < 1 || row > TScheduleGrid::EntryRows)
        return;
    std::unique_ptr<THoraireSanction>& entry = FHoraires[row - 1];
    if (!entry) {
        entry = std::make_unique<THoraireSanction>();
        // The date cell only points at the entry. FHoraires keeps it until OK releases it to the
        // sanction, or until the dialog frees it.
        HyperGrid2->SetCellObject(TScheduleGrid::ColDate, row, entry.get());
    }
    // Every edit overwrites all three values, so a cleared day gives the entry 0, and that entry
    // then counts as undated.
    entry->DateSanction = HyperGrid2->DayOf(row);
    entry->HeureDebut = HyperGrid2->DebutOf(row);
    entry->HeureFin = HyperGrid2->FinOf(row);
}

void TFrmAgravation2::ShowDays()
{
    for (int row = 1; row <= TScheduleGrid::EntryRows; ++row) {
        if (const auto& entry = FHoraires[row - 1])
            HyperGrid2->SetCell(TScheduleGrid::ColDate, row, FormatDateOrEmpty(entry->DateSanction));
    }
}

void TFrmAgravation2::BitBtn1Click()
{
    HyperGrid2->CommitEdit();
    FCanClose = true;
    // Checked before anything is handed over: a refused dialog changes
    // nothing and stays open on what was typed.
    if (HyperGrid2->RowWithTimeButNoDay() != 0) {
        ShowInformation(
            QStringLiteral("Une date de sanction est obligatoire pour chaque horaire introduit."));
        FCanClose = false;
        return;
    }
    // At least one entry must have a day other than 0. Rows with no entry, or with only times in
    // them, do not count.
    const bool dated = std::any_of(FHoraires.begin(), FHoraires.end(),
        [](const auto& entry) { return entry && entry->DateSanction != 0; });
    if (memMotif->toPlainText().trimmed().isEmpty() || cmbTypeSanction->currentText().trimmed().isEmpty()
        || !dated) {
        ShowInformation(QStringLiteral(
            "Le motif, la sanction attribuée et une date de sanction sont des informations obligatoires"));
        FCanClose = false;
        return;
    }
    if (FSanction) {
        // A row emptied again holds an entry with nothing in it: not kept.
        for (auto& entry : FHoraires) {
            // A dated entry is released from FHoraires to the new sanction. Undated ones stay
            // behind and are freed with the dialog.
            if (entry && entry->DateSanction != 0)
                FSanction->AddHoraire(entry.release());
        }
        FSanction->TYPE = cmbTypeSanction->currentText();
        FSanction->LIEU = cmbLieuSanction->currentText();
        FSanction->TRAVAIL = memTravail->toPlainText();
    }
    // The new fact's summary is the reason as it stands at OK, which may differ from the text
    // Prepare wrote.
    if (FFait)
        FFait->RESUMES = memMotif->toPlainText();
    accept();
}

// Closing with OK is refused after a failed check.
void TFrmAgravation2::done(int result)
{
    // Rejecting always goes through; only an accept is held back, as long as the last check
    // failed.
    if (result == Accepted && !FCanClose)
        return;
    QDialog::done(result);
}
