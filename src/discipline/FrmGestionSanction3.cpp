/*
 * Lists the scheduled sanction entries of the current school for one family of sanction between
 * two dates, one row per entry, and acts on them. Each row keeps a raw pointer to its entry, and
 * every action goes through that entry's fact and register. Checked rows can be validated: each is
 * marked done with the logged user as controller and saved. The selected row can be postponed or
 * aggravated through the shared dialogs, and the list can be printed as a planning or as one
 * merged letter per checked row. BuildList refills the grid after each change, and closing the
 * page frees the registers the rows point into.
 */
#include "discipline/FrmGestionSanction3.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "discipline/DateTyping.h"
#include "discipline/FrmAgravationSanction.h"
#include "discipline/FrmRepportSanction.h"
#include "discipline/SanctionActions.h"
#include "documents/DocumentWords.h"
#include "documents/FrmApercu.h"
#include "documents/LetterLog.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/DisciplineRegistre.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Utilisateurs.h"
#include "widgets/ControlHelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each row stores its entry under EntryRole on the name column. ImageRole holds a cell's image
// number, so RowImage can tell the aggravation image from the letter image without comparing
// icons.
constexpr int EntryRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// The discipline module's letters (index into ModulesDocument).
constexpr int DisciplineModule = 4;

// What the printed planning shows in the "*" column where a letter was
// sent: the screen shows an image there, which a list cannot print.
const QString LetterSentMark = QStringLiteral("X");

// The planning's title and its columns' titles in the school's language:
// the screen's are French, the printed planning's the school's.
QString PlanningTitle(QStringView langue)
{
    // Any language that IsGermanLanguage rejects gets the French title, including the screen's
    // u"F".
    return IsGermanLanguage(langue) ? QStringLiteral("Sanktionsplanung")
                                    : QStringLiteral("Planning des sanctions");
}

// The titles come in the grid's column order, with the remark title just before "*". PrintPlanning
// skips the remark title because it leaves that column out.
QStringList ColumnTitles(QStringView langue)
{
    if (IsGermanLanguage(langue)) {
        return {QStringLiteral("Name des Schülers"), QStringLiteral("Klasse"), QStringLiteral("Sanktion"),
            QStringLiteral("Datum"), QStringLiteral("Beginn"), QStringLiteral("Ende"),
            QStringLiteral("Lehrer"), QStringLiteral("Bemerkung"), QStringLiteral("*")};
    }
    return {QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Sanction"),
        QStringLiteral("Date"), QStringLiteral("Début"), QStringLiteral("Fin"), QStringLiteral("Professeur"),
        QStringLiteral("Remarque"), QStringLiteral("*")};
}

// The icon is taken from the parent's style, so the parent must not be null.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

// The popup calendar matters here: buildLayout watches that popup's window, and its hiding is what
// eventFilter reacts to.
QDateEdit* DatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    SetDatePickerFormat(picker);
    AcceptTypingOverSelection(picker);
    return picker;
}

// This is a linear search by Id. It returns null when no document has the id.
const TDocument* FindDocument(const TDocuments& documents, int id)
{
    for (int i = 0; i < documents.Total(); ++i) {
        if (documents.GetItem(i)->Id == id)
            return documents.GetItem(i);
    }
    return nullptr;
}

}  // namespace

// By default the dialogs run modally. A caller may replace either function to answer in their
// place.
TFrmGestionSanction3::TFrmGestionSanction3(QWidget* parent)
    : TOrvoForm(parent)
    , ExecRepport([](TFrmRepportSanction& dialog) { return dialog.exec(); })
    , ExecAgravation([](TFrmAgravation2& dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("FrmGestionSanction3"));
    setWindowTitle(QStringLiteral("Gestionnaire de Sanctions"));
    DeclareMessages({WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});
    buildLayout();
    // SetImage uses only these two icons: any image number other than the aggravation one shows
    // the letter icon.
    FAggravationIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    FCourrierIcon = style()->standardIcon(QStyle::SP_FileIcon);
}

TFrmGestionSanction3::~TFrmGestionSanction3() = default;

void TFrmGestionSanction3::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(new QLabel(QStringLiteral("Liste des sanctions du:"), tools));
    DateTimePicker1 = DatePicker(tools, "DateTimePicker1");
    row->addWidget(DateTimePicker1);
    row->addWidget(new QLabel(QStringLiteral("au"), tools));
    DateTimePicker2 = DatePicker(tools, "DateTimePicker2");
    row->addWidget(DateTimePicker2);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Famille de Sanction:"), tools));
    cmbFamilleSanction = new QComboBox(tools);
    cmbFamilleSanction->setObjectName(QStringLiteral("cmbFamilleSanction"));
    cmbFamilleSanction->addItems(
        {QStringLiteral("Retenue"), QStringLiteral("Renvoi"), QStringLiteral("Punition")});
    row->addWidget(cmbFamilleSanction);
    row->addSpacing(12);
    btnAgravSanc
        = ToolButton(tools, "btnAgravSanc", QStringLiteral("Aggravation d'une Sanction"), QStyle::SP_ArrowUp);
    btnRepport
        = ToolButton(tools, "btnRepport", QStringLiteral("Report d'une Sanction"), QStyle::SP_ArrowForward);
    SpeedButton1 = new QToolButton(tools);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Valider"));
    for (QToolButton* button : {btnAgravSanc, btnRepport, SpeedButton1})
        row->addWidget(button);
    row->addStretch();
    layout->addWidget(tools);

    DCTreeGrid1 = new QTreeWidget(this);
    DCTreeGrid1->setObjectName(QStringLiteral("DCTreeGrid1"));
    DCTreeGrid1->setColumnCount(ColumnCount);
    DCTreeGrid1->setHeaderLabels(ColumnTitles(u"F"));
    DCTreeGrid1->setRootIsDecorated(false);
    DCTreeGrid1->setItemsExpandable(false);
    DCTreeGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DCTreeGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DCTreeGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DCTreeGrid1->header()->setStretchLastSection(false);
    // Room for the check box, the image and a whole name; the dates and
    // hours whole.
    const int widths[] = {220, 60, 170, 90, 60, 60, 160, 120, 28};
    for (int col = 0; col < ColumnCount; ++col)
        DCTreeGrid1->setColumnWidth(col, widths[col]);
    // The remark column stays hidden on screen, and NewRow never fills it.
    DCTreeGrid1->setColumnHidden(ColRemarque, true);
    layout->addWidget(DCTreeGrid1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // The calendar's closing rebuilds the list; a date typed in a picker
    // waits for the next rebuild.
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2})
        picker->calendarWidget()->window()->installEventFilter(this);
    // activated fires only on a user's choice, not on the setCurrentIndex in showEvent, so the
    // first fill comes only from showEvent's own BuildList.
    connect(cmbFamilleSanction, &QComboBox::activated, this, &TFrmGestionSanction3::cmbFamilleSanctionChange);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmGestionSanction3::SpeedButton1Click);
    connect(btnRepport, &QToolButton::clicked, this, &TFrmGestionSanction3::btnRepportClick);
    connect(btnAgravSanc, &QToolButton::clicked, this, &TFrmGestionSanction3::btnAgravSancClick);
}

bool TFrmGestionSanction3::eventFilter(QObject* watched, QEvent* event)
{
    // The popup window's Hide event stands for the calendar's close-up. Every event still goes on
    // to the base filter.
    if (event->type() == QEvent::Hide) {
        if (watched == DateTimePicker1->calendarWidget()->window())
            DateTimePicker1CloseUp();
        else if (watched == DateTimePicker2->calendarWidget()->window())
            DateTimePicker2CloseUp();
    }
    return TOrvoForm::eventFilter(watched, event);
}

int TFrmGestionSanction3::RowImage(const QTreeWidgetItem* item, int column)
{
    // A null item or a cell without an image both give -1.
    const QVariant image = item ? item->data(column, ImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

THoraireSanction* TFrmGestionSanction3::EntryOf(const QTreeWidgetItem* item)
{
    // The pointer is good only while the registers live, which is why closeEvent clears the grid
    // before freeing them.
    return item ? static_cast<THoraireSanction*>(item->data(ColNom, EntryRole).value<void*>()) : nullptr;
}

void TFrmGestionSanction3::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // Only the first show fills the titles, takes the school and sets the dates. Later shows keep
    // the user's filter and list.
    if (FShown)
        return;
    FShown = true;
    FillPrintableDocuments();
    FEcole = CurrentEcole;
    cmbFamilleSanction->setCurrentIndex(0);
    // Both pickers start on today, so the first list holds only today's entries.
    const QDate today = DateFromDateTime(CurrentClock().Today());
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    BuildList();
}

// The registers are read again by the next page that needs them: the
// register page then shows what was done here.
void TFrmGestionSanction3::closeEvent(QCloseEvent* event)
{
    // The grid is cleared first because its rows point into the registers freed just below.
    DCTreeGrid1->clear();
    // Every pupil of the school, those of the classes and any other.
    for (int i = 0; FEcole && i < FEcole->Total(); ++i)
        FEcole->GetEleve(i)->FreeRegistresDiscipline();
    FReports.clear();
    FLetterIds.clear();
    TOrvoForm::closeEvent(event);
}

TEleve* TFrmGestionSanction3::EleveOf(const THoraireSanction* horaire) const
{
    // The pupil is found by the fact's ELEVE_ID. The result is null when there is no school or the
    // school has no such pupil.
    return FEcole ? FEcole->FindEleve(horaire->ParentSanction->Fait->ELEVE_ID) : nullptr;
}

void TFrmGestionSanction3::ShowCount(int count)
{
    // An empty list clears the message rather than showing a count of zero.
    StatusBar1->showMessage(
        count > 0 ? QStringLiteral(" Nombre total de sanction : %1").arg(count) : QString());
}

void TFrmGestionSanction3::BuildList()
{
    DCTreeGrid1->clear();
    ShowCount(0);
    if (!FEcole)
        return;
    QList<THoraireSanction*> found;
    // The dates are converted from the pickers' QDate values. The family is the combo box's
    // visible text.
    FEcole->FindSanctionsPlanifiees(cmbFamilleSanction->currentText(), found,
        DateTimeFromQDate(DateTimePicker1->date()), DateTimeFromQDate(DateTimePicker2->date()));
    // Added at once: the grid lays itself out once. The entries come pupil
    // after pupil.
    QList<QTreeWidgetItem*> items;
    items.reserve(found.size());
    const TEleve* eleve = nullptr;
    for (THoraireSanction* horaire : std::as_const(found)) {
        // Because entries come pupil after pupil, the lookup runs once per pupil. For example,
        // three entries of pupil 7 followed by two of pupil 9 cost two lookups. A pupil that is
        // not found is looked up again for each of its entries.
        if (!eleve || eleve->Id != horaire->ParentSanction->Fait->ELEVE_ID)
            eleve = EleveOf(horaire);
        items.append(NewRow(horaire, eleve));
    }
    DCTreeGrid1->addTopLevelItems(items);
    ShowCount(DCTreeGrid1->topLevelItemCount());
}

void TFrmGestionSanction3::SetImage(QTreeWidgetItem& item, int column, int image) const
{
    item.setData(column, ImageRole, image);
    item.setIcon(column, image == ImageAggravation ? FAggravationIcon : FCourrierIcon);
}

QTreeWidgetItem* TFrmGestionSanction3::NewRow(THoraireSanction* horaire, const TEleve* eleve) const
{
    TSanction* sanction = horaire->ParentSanction;
    TFaitDiscipline* fait = sanction->Fait;
    auto* item = new QTreeWidgetItem;
    // The check box is how rows are picked for validation and letters. The text stays read-only.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(ColNom, Qt::Unchecked);
    item->setData(ColNom, EntryRole, QVariant::fromValue(static_cast<void*>(horaire)));
    if (eleve) {
        item->setText(ColNom, eleve->NOM + QLatin1Char(' ') + eleve->PRENOM);
        item->setText(ColClasse, eleve->Classe() ? eleve->Classe()->Key : QString());
    }
    // An aggravation fact is marked with an image on the name column, beside the check box.
    if (fait->IsAggravation())
        SetImage(*item, ColNom, ImageAggravation);
    QString type = sanction->TYPE;
    // With several entries the row shows its place. For example, the second of three entries of a
    // "Retenue" shows "Retenue (2/3)", while a single entry shows the type alone.
    if (const int count = sanction->HoraireCount(); count > 1)
        type += QStringLiteral(" (%1/%2)").arg(sanction->HoraireNumber(horaire)).arg(count);
    item->setText(ColSanction, type);
    item->setText(ColDate, FormatDateOrEmpty(horaire->DateSanction));
    item->setText(ColDebut, FormatTimeOrEmpty(horaire->HeureDebut));
    item->setText(ColFin, FormatTimeOrEmpty(horaire->HeureFin));
    item->setText(ColProfesseur, fait->NOM_PROFESSEUR);
    // A nonzero DATECOURIER means a letter date is stored. The "*" column then shows the letter
    // image, which PrintPlanning turns into its mark.
    if (sanction->DATECOURIER != 0)
        SetImage(*item, ColCourrier, ImageCourrier);
    return item;
}

QList<THoraireSanction*> TFrmGestionSanction3::CheckedEntries() const
{
    QList<THoraireSanction*> entries;
    for (int i = 0; i < DCTreeGrid1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = DCTreeGrid1->topLevelItem(i);
        // Checked rows without an entry are skipped, so the result may be shorter than the number
        // of checks.
        if (item->checkState(ColNom) == Qt::Checked && EntryOf(item))
            entries.append(EntryOf(item));
    }
    return entries;
}

THoraireSanction* TFrmGestionSanction3::SelectedEntry() const
{
    return EntryOf(DCTreeGrid1->currentItem());
}

void TFrmGestionSanction3::SpeedButton1Click()
{
    // Without a logged user the controller is stored empty.
    const QString controleur = LoggedUtilisateur ? LoggedUtilisateur->CODE_UTILISATEUR : QString();
    for (THoraireSanction* horaire : CheckedEntries()) {
        // The loop stops at the first failure, and the entries after it stay undone. The list is
        // rebuilt either way so it shows what is stored.
        if (!Valider(horaire, controleur))
            break;
    }
    BuildList();
}

bool TFrmGestionSanction3::Valider(THoraireSanction* horaire, const QString& controleur)
{
    // The entry is marked done in memory and then saved through the register of the fact that owns
    // it. The result is true only when the save went through.
    TSanction* sanction = horaire->ParentSanction;
    TFaitDiscipline* fait = sanction->Fait;
    TRegistreDiscipline* registre = fait->Registre;
    const bool wasRealise = horaire->Realise;
    const QString wasControleur = horaire->Controleur;
    horaire->Realise = true;
    horaire->Controleur = controleur;
    try {
        // The entry is added to its sanction, and the sanction to its fact, before the register
        // writes.
        sanction->AddHoraire(horaire);
        fait->AddSanction(sanction);
        registre->Save();
        return true;
    } catch (const EConcurrentChange& error) {
        // The register was read again: it holds the rows as stored.
        ShowInformation(error.message());
    } catch (const EOrvoError& error) {
        // Nothing of the row was written: the entry is to do again, and the
        // register shows what is stored.
        horaire->Realise = wasRealise;
        horaire->Controleur = wasControleur;
        try {
            // A failed reread is swallowed so that the first error's message is the one shown.
            registre->Reread();
        } catch (const EOrvoError&) {
            // The message below says what went wrong; the list is read anew.
        }
        ShowInformation(error.message());
    }
    return false;
}

// Every listed entry is still to be done: no check for a done sanction.
void TFrmGestionSanction3::btnRepportClick()
{
    // Only the current row is used, not the checked ones. The list is rebuilt only when
    // PostponeEntry reports success.
    THoraireSanction* horaire = SelectedEntry();
    if (horaire && PostponeEntry(this, *horaire->ParentSanction->Fait->Registre, *horaire, ExecRepport))
        BuildList();
}

// Works on the selected row's entry even when it is not the sanction's
// current one: the new fact is dated on that entry's day.
void TFrmGestionSanction3::btnAgravSancClick()
{
    THoraireSanction* horaire = SelectedEntry();
    if (!horaire)
        return;
    TSanction* sanction = horaire->ParentSanction;
    // The list is rebuilt only on success. A cancelled dialog leaves the rows as they were.
    if (AggravateEntry(this, *sanction->Fait->Registre, *horaire, *sanction, ExecAgravation))
        BuildList();
}

void TFrmGestionSanction3::FillPrintableDocuments()
{
    // The planning is title 0. The letters' titles follow, with their template ids in FLetterIds
    // in the same order, so reply index n above 0 means FLetterIds[n-1].
    FReports = {PlanningTitle(u"F")};
    FLetterIds.clear();
    if (GlobalParams.Documents)
        GlobalParams.Documents->AppendTitles(DisciplineModule, FReports, FLetterIds);
}

void TFrmGestionSanction3::WMPrint()
{
    // closeEvent empties the titles, and a later show does not refill them, so the first print
    // after a reopen rebuilds them here.
    if (FReports.isEmpty())
        FillPrintableDocuments();
    TPrintRequest request;
    // The wizard asks no pupils and no dates, because the rows on screen decide what is printed.
    request.AskWho = 0;
    request.Reports = &FReports;
    request.AskDates = 0;
    request.Requester = this;
    BroadcastRecord(request);
}

// The reply's pupils and classes are not read: the checked rows say whom
// to print for.
void TFrmGestionSanction3::WMPrintReply(const TPrintReply& reply)
{
    // Index 0 is the planning. Any other index is shifted down by one into the letters.
    if (reply.ReportIndex == 0)
        PrintPlanning();
    else
        PrintLettre(reply.ReportIndex - 1);
}

void TFrmGestionSanction3::PrintPlanning()
{
    // An empty list prints nothing and says so.
    if (DCTreeGrid1->topLevelItemCount() == 0) {
        ShowInformation(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, including exceptions from the report.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The columns are copied from the grid without the remark column. Every printed column from
    // there on sits one place to the left of its grid column.
    TReportColumns columns = TReportColumns::FromTreeGrid(*DCTreeGrid1, ColRemarque);
    // The "*" column closes up behind the remark column left out.
    const int mark = ColCourrier - 1;
    const QStringList titles = ColumnTitles(GlobalParams.Langue);
    for (int col = 0; col < columns.ColCount; ++col)
        columns.ColTitles[std::size_t(col)] = titles.at(col < ColRemarque ? col : col + 1);
    for (int i = 0; i < columns.Rows.size(); ++i) {
        // A row whose letter was sent gets the mark, and any other row a blank.
        const bool sent = RowImage(DCTreeGrid1->topLevelItem(i), ColCourrier) == ImageCourrier;
        columns.Rows[i][mark] = sent ? LetterSentMark : QStringLiteral(" ");
    }

    QFile file(QStringLiteral(":/reports/PlanningSanctions.xml"));
    // A layout resource that cannot be read gives an empty layout rather than an error here.
    const QByteArray layout = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString title = PlanningTitle(GlobalParams.Langue);
    TRapport rapport(title, TReportTree(), layout, this);
    rapport.SetVariable(QStringLiteral("LibellePage"), PageWord(GlobalParams.Langue));
    rapport.LoadColumns(std::move(columns));
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    // The school year is set only when there is a current school. The report then keeps whatever
    // it holds for that variable.
    if (CurrentEcole)
        rapport.SetVariable(QStringLiteral("AnneeScolaire"), CurrentEcole->SchoolYearLabel());
    rapport.SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
    rapport.SetVariable(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
    rapport.SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
    rapport.SetVariable(QStringLiteral("TelEcole"), GlobalParams.TelEcole);
    rapport.SetVariable(QStringLiteral("NomRapportSSTitre"), title);
    rapport.ShowReport();
}

// The chosen letter merged for each checked row's pupil with the row's
// fact: a pupil with two checked rows gets two letters.
void TFrmGestionSanction3::PrintLettre(int letterIndex)
{
    // An index outside the listed letters, or no documents at all, prints nothing and shows no
    // message.
    if (letterIndex < 0 || letterIndex >= FLetterIds.size() || !GlobalParams.Documents)
        return;
    QList<TEleve*> eleves;
    QList<TFaitDiscipline*> faits;
    for (THoraireSanction* horaire : CheckedEntries()) {
        TEleve* eleve = EleveOf(horaire);
        // Rows whose pupil cannot be found are left out, and so are their facts, which keeps the
        // two lists paired index by index.
        if (!eleve)
            continue;
        eleves.append(eleve);
        faits.append(horaire->ParentSanction->Fait);
    }
    if (eleves.isEmpty()) {
        ShowInformation(QStringLiteral("Aucun élève n'a été sélectionné !"));
        return;
    }
    // The template is found again by id, because the documents may have been reread since the
    // titles were listed.
    const TDocument* document = FindDocument(*GlobalParams.Documents, FLetterIds.at(letterIndex));
    if (!document)
        return;  // deleted since the titles were listed
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TFrmApercu apercu(this);
    // The preview's own message says when the template is not a letter.
    if (!apercu.PreviewMergeDiscipline(TLetterTemplate::FromDocument(*document), eleves, faits))
        return;
    // The wait cursor is removed before the modal preview, and the dismiss keeps the guard from
    // restoring it a second time.
    restoreCursor.dismiss();
    QApplication::restoreOverrideCursor();
    apercu.ShowModal();
    // Whether the preview printed or not, the letter is logged with the pupils it was merged for.
    LogPrintedLetter(*document, apercu.Printed(), eleves);
}
