/*
 * Imports pupils from an Access file in two steps. Step one reads the file through TAccessReader,
 * joins the pupils' tables into records, and turns each record with a surname into a row of 30
 * texts. The rows go into the grid, m_cells keeps the same texts, and birth dates that cannot be
 * read are blanked. Step two trims the cells, matches each row to a pupil of the current school by
 * number, and adds missing classes and grids. It then writes each row that creates or changes a
 * pupil, his study or his legal address, with one savepoint per row inside batched transactions.
 */
#include "settings/FrmImport.h"

#include "core/DataModule.h"
#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/QueryInternal.h"
#include "model/Adresses.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/TypesLibrarie.h"
#include "settings/AccessPupilQuery.h"
#include "settings/AccessReader.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {
// Rows go in transactions of several, each row under a savepoint of its
// own: a commit costs a disk sync, which outweighs writing a row many times
// over. A transaction ends after a quarter of a second, so that another
// workstation never waits longer for the database, or after 2,000 rows, so
// that what it must undo in memory stays bounded. The keys of the rows to
// come are reserved 500 rows at a time.
constexpr int RowsPerTransaction = 2000;
constexpr int TransactionMilliseconds = 250;
constexpr int RowsReservedAhead = 500;

// Coded lists: the pupils' sex and the guardians' quality.
constexpr int FamilleSexe = 1;
constexpr int FamilleQualite = 5;

QPushButton* LargeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The button is 40 pixels wider than its text needs and at least 64 pixels high.
    button->setMinimumSize(button->sizeHint().width() + 40, 64);
    return button;
}

QLabel* Label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// The maps compare the whole text exactly; any other text gives an empty
// one. The codes are those of this database's coded lists: the catholic
// course is "K" here.
QString MapCode(const QString& text, std::initializer_list<std::pair<const char16_t*, const char16_t*>> map)
{
    // Returns the code of the first matching pair. For example, OptionOf("RC") gives "K", while
    // "rc" gives an empty text.
    for (const auto& [from, to] : map)
        if (text == QStringView(from))
            return QString::fromUtf16(to);
    return QString();
}

QString SexeOf(const QString& text)
{
    // "G" is read as "M". Any other text, an empty one included, gives no sex.
    return MapCode(text, {{u"M", u"M"}, {u"F", u"F"}, {u"G", u"M"}});
}

QString OptionOf(const QString& text)
{
    // An empty field maps to "D", so a row without a religion still gets a code.
    return MapCode(text,
        {{u"RQ", u"I"}, {u"M", u"M"}, {u"RC", u"K"}, {u"RO", u"O"}, {u"RP", u"P"}, {u"RT", u"J"},
            {u"", u"D"}});
}

QString LangueOf(const QString& text)
{
    return MapCode(text, {{u"2", u"A"}, {u"1", u"N"}, {u"5", u"D"}, {u"3", u"E"}, {u"4", u"I"}});
}

QString TitreOf(const QString& text)
{
    return MapCode(text, {{u"1", u"Monsieur"}, {u"2", u"Madame"}, {u"3", u"Mademoiselle"}});
}

QString QualiteOf(const QString& text)
{
    return MapCode(text, {{u"P", u"PERE"}, {u"M", u"MERE"}, {u"T", u"TUTEUR"}});
}

// Birth dates as the reader writes them, whatever the workstation's
// format; none before 1900.
bool ReadBirthDate(const QString& text, QDate& date)
{
    // The reader's own form "31/12/2005" is read digit by digit, as the
    // format reads it; any other text goes through the format.
    const auto digits = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // "31/12/2005" passes the shape test, and its digits give day 31, month 12 and year 2005, a
    // valid date. "31/02/2005" also passes but makes an invalid date, which is refused rather than
    // handed to the format.
    const bool plain = text.size() == 10 && text.at(2) == u'/' && text.at(5) == u'/';
    const int day = plain ? digits(0, 2) : -1;
    const int month = plain ? digits(3, 2) : -1;
    const int year = plain ? digits(6, 4) : -1;
    if (day >= 0 && month >= 0 && year >= 0)
        date = QDate(year, month, day);
    else
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    // "05/03/1899" reads as a valid date but fails the lower bound, so the caller gets false with
    // the date still set.
    return date.isValid() && date >= QDate(1900, 1, 1);
}

// Keeps user input waiting while a loop lets the windows paint: every
// step's values are set, the screen shows them at most every 20 ms.
void KeepPainting(QElapsedTimer& painted)
{
    constexpr int PaintMilliseconds = 20;
    // The first call, made before the timer has started, always processes events and starts it.
    if (painted.isValid() && !painted.hasExpired(PaintMilliseconds))
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    painted.start();
}

// Why a file read whole gives no pupil: `unnamed` records without a
// surname, the join's message on the enrolments that gave none.
QString NothingToImport(const QString& file, qsizetype unnamed, const QString& unjoined)
{
    QStringList lines{QStringLiteral("Le fichier « %1 » ne donne aucun élève à importer.").arg(file)};
    if (!unjoined.isEmpty())
        lines.append(unjoined);
    if (unnamed == 1)
        lines.append(QStringLiteral("1 inscription est celle d'un élève sans nom."));
    else if (unnamed > 1)
        lines.append(QStringLiteral("%1 inscriptions sont celles d'élèves sans nom.").arg(unnamed));
    // This closing line appears only when neither a join message nor an unnamed record explains
    // the empty result.
    if (unjoined.isEmpty() && unnamed == 0)
        lines.append(QStringLiteral("Il ne contient aucune inscription d'élève."));
    return lines.join(QStringLiteral("\r\n"));
}

// Shows the wait cursor for as long as an instance lives. Override cursors stack, so each instance
// undoes only its own.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
}  // namespace

TFrmImport::TFrmImport(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmImport"));
    TranslateWhenShown();
    btnEtape1 = LargeButton(
        QStringLiteral("btnEtape1"), QStringLiteral("Etape n°1 : Ouvrir le fichier de données"), this);
    btnEtape2 = LargeButton(
        QStringLiteral("btnEtape2"), QStringLiteral("Etape n°2 : Démarrer le transfert des données"), this);
    // Step two stays disabled until a file has been read that gives at least one row.
    btnEtape2->setEnabled(false);

    PanFichier = new QWidget(this);
    PanFichier->setObjectName(QStringLiteral("PanFichier"));
    auto* fichier = new QGridLayout(PanFichier);
    lblNomFichier = Label(QStringLiteral("lblNomFichier"), QString(), PanFichier);
    lblTotalEleve = Label(QStringLiteral("lblTotalEleve"), QString(), PanFichier);
    fichier->addWidget(
        Label(QStringLiteral("Label1"), QStringLiteral("Nom du fichier d'entrée :"), PanFichier), 0, 0);
    fichier->addWidget(lblNomFichier, 0, 1);
    fichier->addWidget(
        Label(QStringLiteral("Label2"), QStringLiteral("Nombre total d'élèves :"), PanFichier), 1, 0);
    fichier->addWidget(lblTotalEleve, 1, 1);
    fichier->setColumnStretch(1, 1);
    PanFichier->hide();

    PanProgression = new QWidget(this);
    PanProgression->setObjectName(QStringLiteral("PanProgression"));
    auto* progression = new QGridLayout(PanProgression);
    pbar = new QProgressBar(PanProgression);
    pbar->setObjectName(QStringLiteral("pbar"));
    lblEleve = Label(QStringLiteral("lblEleve"), QString(), PanProgression);
    progression->addWidget(
        Label(QStringLiteral("Label3"), QStringLiteral("Progression de l'opération :"), PanProgression), 0,
        0);
    progression->addWidget(pbar, 0, 1);
    progression->addWidget(
        Label(QStringLiteral("Label4"), QStringLiteral("Elève actuellement traité :"), PanProgression), 1, 0);
    progression->addWidget(lblEleve, 1, 1);
    progression->setColumnStretch(1, 1);
    PanProgression->hide();

    grdImport = new QTableWidget(0, ColumnCount, this);
    grdImport->setObjectName(QStringLiteral("grdImport"));
    grdImport->setHorizontalHeaderLabels(Headings());
    grdImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Empty until a file is read: each heading whole meanwhile.
    grdImport->resizeColumnsToContents();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEtape1);
    buttons->addWidget(btnEtape2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(PanFichier);
    layout->addWidget(PanProgression);
    layout->addWidget(grdImport, 1);

    connect(btnEtape1, &QPushButton::clicked, this, &TFrmImport::btnEtape1Click);
    connect(btnEtape2, &QPushButton::clicked, this, &TFrmImport::btnEtape2Click);
}

const QStringList& TFrmImport::Headings()
{
    // Thirty headings, in the order of the texts that GridRow builds.
    static const QStringList headings{QStringLiteral("Nom"), QStringLiteral("Prénom"),
        QStringLiteral("Matricule"), QStringLiteral("Classe"), QStringLiteral("Date de naissance"),
        QStringLiteral("Lieu de naissance"), QStringLiteral("Nationnalité"), QStringLiteral("Sexe"),
        QStringLiteral("Adresse"), QStringLiteral("Code Postal"), QStringLiteral("Localite"),
        QStringLiteral("Nom du responsable"), QStringLiteral("Prénom du responsable"),
        QStringLiteral("Telephone"), QStringLiteral("GSM"), QStringLiteral("Etablissement précédent"),
        QStringLiteral("Grille"), QStringLiteral("Sous Classe"), QStringLiteral("Religion"),
        QStringLiteral("Sous Option"), QStringLiteral("Pays de Naissance"), QStringLiteral("LM1"),
        QStringLiteral("LM2"), QStringLiteral("LM3"), QStringLiteral("Numéro"), QStringLiteral("Titre"),
        QStringLiteral("Boite"), QStringLiteral("Qualite"), QStringLiteral("Pays de naissance"),
        QStringLiteral("N° de registre national")};
    return headings;
}

QStringList TFrmImport::GridRow(const QStringList& f)
{
    // Builds the 30 grid texts from a joined record, which must hold at least 29 fields. The class
    // field f[2] fills both Classe and Grille, so each row's grid code equals its class code. Sous
    // Classe is a single space, emptied later by the trimming of step two. Telephone, GSM, the
    // previous school, the sub-option and the first birth-country column stay empty.
    return {f[4], f[5], f[1], f[2], f[9], f[7], f[10], SexeOf(f[6]), f[19], f[22], f[23], f[17], f[18],
        QString(), QString(), QString(), f[2], QStringLiteral(" "), OptionOf(f[12]), QString(), QString(),
        LangueOf(f[13]), LangueOf(f[14]), LangueOf(f[15]), f[20], TitreOf(f[24]), f[25], QualiteOf(f[26]),
        f[27], f[28]};
}

const QString& TFrmImport::cell(int row, int column) const
{
    return m_cells.at(row).at(column);
}

void TFrmImport::setCell(int row, int column, const QString& text)
{
    // Writes the copy first, then the grid, keeping the two alike.
    m_cells[row][column] = text;
    // The item in place takes the text: a new one costs the view far more.
    if (QTableWidgetItem* item = grdImport->item(row, column))
        item->setText(text);
    else
        grdImport->setItem(row, column, new QTableWidgetItem(text));
}

bool TFrmImport::HasNumberlessPupils(TEcole& ecole)
{
    for (int i = 0; i < ecole.Total(); ++i) {
        TEleve* eleve = ecole.GetEleve(i);
        // Pupils for whom IsSorti answers true are ignored, and a number made of blanks counts as
        // none.
        if (!eleve->IsSorti() && eleve->CTI_ID.trimmed().isEmpty())
            return true;
    }
    return false;
}

void TFrmImport::btnEtape1Click()
{
    // A new attempt first forgets the previous file's rows and dates. A cancelled or failed read
    // therefore leaves an empty grid with step two disabled.
    grdImport->setRowCount(0);
    m_cells.clear();
    m_birthDates.clear();
    btnEtape2->setEnabled(false);
    // The previous file's name and count would stand beside an empty grid.
    PanFichier->hide();
    QString file;
    {
        TWaitCursor wait;
        file = Dialogs().openFileName({});
    }
    if (file.isEmpty())
        return;
    QList<QStringList> records;
    QString unjoined;
    {
        TWaitCursor wait;
        QString error;
        const auto join = [&records, &unjoined](QList<TAccessTable>& tables, QString& joinError) {
            return JoinAccessPupils(std::move(tables), records, joinError, &unjoined);
        };
        // The reader answers false, with a message, when it refuses the file. The join turns the
        // tables read into records and puts its note on enrolments that gave none into unjoined.
        if (!TAccessReader().Read(file, AccessPupilTables(), join, error)) {
            // The cursor is lifted while the message shows and then set again, so the wait guard's
            // own restore stays balanced.
            QApplication::restoreOverrideCursor();
            ShowInformation(error);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
    }
    QList<QStringList> rows;
    // Records without a surname (field 4) are dropped. When all of them are dropped, each one
    // counts as unnamed in the message.
    for (const QStringList& record : std::as_const(records))
        if (!record[4].trimmed().isEmpty())
            rows.append(GridRow(record));
    if (rows.isEmpty()) {
        ShowInformation(NothingToImport(QFileInfo(file).fileName(), records.size(), unjoined));
        return;
    }
    // Updates are off while the items are created, so the view repaints once; m_cells takes the
    // same rows afterwards.
    grdImport->setUpdatesEnabled(false);
    grdImport->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            grdImport->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    m_cells = std::move(rows);
    grdImport->setUpdatesEnabled(true);
    lblTotalEleve->setText(QString::number(m_cells.size()));
    grdImport->resizeColumnsToContents();
    lblNomFichier->setText(file);
    PanFichier->show();

    if (!unjoined.isEmpty())
        ShowInformation(unjoined);
    // Warns when the current school holds a pupil without a number who has not left. While such a
    // pupil exists, step two skips the rows that have no number.
    if (CurrentEcole && HasNumberlessPupils(*CurrentEcole))
        ShowInformation(QStringLiteral(
            "ATTENTION : Votre base de données contient des élèves possédant un numéro de matricule vide. "
            "Par "
            "conséquent, ces élèves, ainsi que tous les nouveaux élèves sans matricule, ne seront pas mis à "
            "jour dans ORVO."));
    // Runs last, so each bad date is reported and blanked before step two can start.
    checkBirthDates();
    btnEtape2->setEnabled(true);
}

void TFrmImport::checkBirthDates()
{
    // Each row whose date cell fails ReadBirthDate is reported by name and has its date emptied.
    // An empty date cell fails too, so it is also reported, and "31/02/2005" is refused as an
    // invalid day.
    for (int r = 0; r < grdImport->rowCount(); ++r) {
        QDate date;
        if (ReadBirthDate(cell(r, ColNaissance), date))
            continue;
        ShowInformation(cell(r, ColNom) + QStringLiteral(" ") + cell(r, ColPrenom)
            + QStringLiteral(" présente une date de naissance incorrecte.") + QStringLiteral("\r\n")
            + QStringLiteral("La date de naissance ne sera pas intégrée à ORVO."));
        setCell(r, ColNaissance, QString());
    }
}

void TFrmImport::btnEtape2Click()
{
    // Once the import returns, the progress panel is hidden and step two is disabled, so the rows
    // cannot be written again without reading the file anew.
    Button2Click();
    PanProgression->hide();
    btnEtape2->setEnabled(false);
}

void TFrmImport::Button2Click()
{
    // Without a current school nothing is written, and the caller still disables step two.
    if (!CurrentEcole)
        return;
    TEcole& ecole = *CurrentEcole;
    TDataModule1& dataModule = ecole.DataModule();
    TWaitCursor wait;
    PanProgression->show();
    const int rows = grdImport->rowCount();
    // The cells trimmed, in the grid and in the copy the rows are read from;
    // only a text that begins or ends with a space needs it.
    m_birthDates.clear();
    m_birthDates.reserve(rows);
    {
        // The view is told once, after every cell is trimmed, rather than
        // at each cell ("Sous Classe" holds a space in every row).
        const QSignalBlocker quiet(grdImport->model());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < ColumnCount; ++c) {
                const QString& text = cell(r, c);
                // Only cells with a leading or trailing blank are rewritten: " Dupont" becomes
                // "Dupont", and "Dupont" is left untouched.
                if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
                    setCell(r, c, text.trimmed());
            }
            // Read once: the look-ahead, the comparison and the write all need it.
            QDate& naissance = m_birthDates.emplace_back();
            // m_birthDates gets one entry per row, in row order. Each entry is either a readable
            // date or an invalid QDate, which leaves the stored birth date as it is.
            if (!ReadBirthDate(cell(r, ColNaissance), naissance))
                naissance = QDate();
        }
    }
    // The model's signals were blocked, so the viewport is repainted by hand to show the trimmed
    // texts.
    grdImport->viewport()->update();
    // Whatever escapes below, no transaction stays open.
    const auto unwind = qScopeGuard([&dataModule] {
        // Rolls back until no transaction is left open, however many were begun below.
        while (dataModule.InTransaction())
            dataModule.Rollback();
    });
    try {
        // The pupils by number, the first listed winning as FindByCti does;
        // a pupil a row creates is found by the rows after it.
        QHash<QString, TEleve*> byCti;
        const auto listPupils = [&ecole, &byCti] {
            byCti.clear();
            byCti.reserve(ecole.Total());
            for (int i = 0; i < ecole.Total(); ++i) {
                TEleve* eleve = ecole.GetEleve(i);
                // Only the first pupil with a given number goes into the map.
                if (!byCti.contains(eleve->CTI_ID))
                    byCti.insert(eleve->CTI_ID, eleve);
            }
        };
        listPupils();
        // If some row numbers belong to pupils of this year that the school did not list, the
        // school is reread and the map is rebuilt.
        if (takeInPupilsStoredElsewhere(ecole, byCti))
            listPupils();
        // True when the school has no pupil without a number. Only then are rows without a number
        // written, and each one creates a new pupil, since pupilOf finds none for it.
        const bool numberless = !HasNumberlessPupils(ecole);
        addMissingClassesAndGrids(dataModule);
        const auto pupilOf = [this, &byCti](int row) {
            const QString& number = m_cells.at(row).at(ColMatricule);
            // An empty number never matches a pupil, so a row without one is always treated as
            // new.
            return number.isEmpty() ? nullptr : byCti.value(number);
        };
        // The addresses of the pupils found, in one statement.
        QList<TEleve*> found;
        for (int r = 0; r < rows; ++r)
            if (TEleve* eleve = pupilOf(r))
                found.append(eleve);
        // The addresses of all matched pupils are loaded in one go, before the loop compares them.
        TEleve::LoadAdresses(found);
        // With one row the range is 0 to 0; with no rows, qMax keeps the top from going negative.
        pbar->setRange(0, qMax(0, rows - 1));
        // Rows written since the last commit, and how long ago it began.
        int pending = 0;
        QElapsedTimer opened;
        // The rows before this one have their keys reserved.
        int reservedUntil = 0;
        QElapsedTimer painted;
        for (int r = 0; r < rows; ++r) {
            // Rows without a number are skipped while the school holds pupils without a number.
            if (numberless || !m_cells.at(r).at(ColMatricule).isEmpty()) {
                TEleve* eleve = pupilOf(r);
                if (eleve)
                    lblEleve->setText(eleve->NOM + QStringLiteral(" ") + eleve->PRENOM);
                // A pupil found unchanged costs no statement.
                if (!eleve || rowChanges(*eleve, r)) {
                    // A batch opens at the first row that writes, and the reservation is redone
                    // from that row onward.
                    if (!dataModule.InTransaction()) {
                        dataModule.BeginTransaction();
                        opened.start();
                        reservedUntil = r;
                    }
                    if (r >= reservedUntil)
                        reservedUntil = reserveIds(dataModule, r, numberless, pupilOf);
                    // Each row writes under its own savepoint, released when the row succeeds. A
                    // failing row is undone on its own before the error ends the loop.
                    dataModule.BeginSavepoint();
                    try {
                        TEleve* stored = transferRow(ecole, r, eleve);
                        dataModule.ReleaseSavepoint();
                        // A created pupil goes into the map, so later rows with the same number
                        // update him instead of creating a second pupil.
                        if (stored && !eleve && !stored->CTI_ID.isEmpty() && !byCti.contains(stored->CTI_ID))
                            byCti.insert(stored->CTI_ID, stored);
                    } catch (const EOrvoError&) {
                        dataModule.RollbackSavepoint();
                        throw;
                    }
                    // The batch commits after 2,000 pending rows, or at the first row written
                    // after 250 ms. The next row that writes then opens a new batch.
                    if (++pending == RowsPerTransaction || opened.hasExpired(TransactionMilliseconds)) {
                        dataModule.Commit();
                        pending = 0;
                    }
                }
            }
            // The bar and the painting move forward for every row, written or not.
            pbar->setValue(r);
            KeepPainting(painted);
        }
        dataModule.Commit();
    } catch (const EOrvoError& error) {
        QString message = error.message();
        // The rows before the failed one are kept.
        if (dataModule.InTransaction()) {
            try {
                dataModule.Commit();
            } catch (const EOrvoError& failure) {
                message = failure.message();
            }
        }
        QApplication::restoreOverrideCursor();
        ShowInformation(message);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

int TFrmImport::reserveIds(
    TDataModule1& dataModule, int row, bool numberless, const std::function<TEleve*(int)>& pupilOf) const
{
    // The pupils the next rows that write create, each with his study and
    // address, for the next RowsReservedAhead rows that write; a number that
    // comes twice counts twice, and the keys a transaction ended early
    // leaves are a gap, not a cost.
    constexpr int RowsAhead = RowsReservedAhead;
    int created = 0;
    int written = 0;
    int r = row;
    // Scans from row until RowsAhead writing rows have been seen or the rows run out, and answers
    // the first row not scanned. The caller reserves again from that row.
    for (; r < grdImport->rowCount() && written < RowsAhead; ++r) {
        if (!numberless && m_cells.at(r).at(ColMatricule).isEmpty())
            continue;
        TEleve* eleve = pupilOf(r);
        if (!eleve)
            ++created;
        if (!eleve || rowChanges(*eleve, r))
            ++written;
    }
    // If the 500 writing rows scanned include 120 without a matching pupil, 120 keys are reserved
    // for each of ELEVES, ETUDES and ADRESSE. With none to create nothing is reserved, but the end
    // of the scan is still returned.
    if (created > 0) {
        for (const QString& counter :
            {QStringLiteral("ELEVES"), QStringLiteral("ETUDES"), QStringLiteral("ADRESSE")})
            dataModule.ReserveIds(counter, created);
    }
    return r;
}

bool TFrmImport::takeInPupilsStoredElsewhere(TEcole& ecole, const QHash<QString, TEleve*>& known)
{
    QSet<QString> missing;
    // Collects the numbers that no listed pupil holds; empty numbers are left out.
    for (const QStringList& cells : std::as_const(m_cells)) {
        const QString& number = cells.at(ColMatricule);
        if (!number.isEmpty() && !known.contains(number))
            missing.insert(number);
    }
    if (missing.isEmpty())
        return false;
    TQueryInternal query(ecole.DataModule());
    query.setForwardOnly(true);
    // Reads only pupils of the school's year that have a number, in one forward pass that stops at
    // the first number found in missing.
    query.Run(QStringLiteral("SELECT ELEVES.CTI_ID FROM ELEVES JOIN ETUDES ON ETUDES.ELEVE_ID = "
                             "ELEVES.ELEVE_ID WHERE ETUDES.ANNEE = ? AND ELEVES.CTI_ID IS NOT NULL"),
        {ecole.Year()});
    bool storedElsewhere = false;
    while (query.next() && !storedElsewhere)
        storedElsewhere = missing.contains(query.value(0).toString());
    query.finish();
    if (!storedElsewhere)
        return false;
    // After Reread the classes and grids are rebuilt. The caller rebuilds its map whenever this
    // answers true.
    ecole.Reread();
    ecole.BuildClasses();
    ecole.BuildGrilles();
    return true;
}

void TFrmImport::addMissingClassesAndGrids(TDataModule1& dataModule)
{
    TMetaClasses& classes = *GlobalParams.MetaClasses;
    TGrilles& grilles = *GlobalParams.Grilles;
    QList<TMetaClasse*> newClasses;
    QList<TGrille*> newGrilles;
    // Each code and pair looked for once: many rows name the same class,
    // which is listed from its first row on.
    QSet<QString> seenCodes;
    QSet<std::pair<QString, QString>> seenGrids;
    for (int r = 0; r < grdImport->rowCount(); ++r) {
        // Rows without a number add no class or grid.
        if (m_cells.at(r).at(ColMatricule).isEmpty())
            continue;
        const QString& code = m_cells.at(r).at(ColClasse);
        const QString& grid = m_cells.at(r).at(ColGrille);
        const bool newCode = !seenCodes.contains(code);
        const bool newGrid = !seenGrids.contains(std::pair(code, grid));
        if (!newCode && !newGrid)
            continue;
        if (newCode)
            seenCodes.insert(code);
        if (newGrid)
            seenGrids.insert(std::pair(code, grid));
        // A class missing from the shared table is created with only its code, and a grid missing
        // for a class and code is created the same way.
        if (newCode && !classes.FindByCode(code)) {
            auto* classe = new TMetaClasse;
            classe->CLASSE_CODE = code;
            classes.Add(classe);
            newClasses.append(classe);
        }
        if (newGrid && !grilles.Find(code, grid)) {
            auto* grille = new TGrille;
            grille->CLASSE_CODE = code;
            grille->GRILLE_CODE = grid;
            grilles.Add(grille);
            newGrilles.append(grille);
        }
    }
    if (newClasses.isEmpty() && newGrilles.isEmpty())
        return;
    dataModule.BeginTransaction();
    // The new classes and grids are added to the shared tables before they are saved. If the
    // transaction is rolled back, this callback takes them out again and frees them.
    dataModule.OnRollback([&classes, &grilles, newClasses, newGrilles] {
        for (TMetaClasse* classe : newClasses) {
            classes.Delete(classe);
            delete classe;
        }
        for (TGrille* grille : newGrilles) {
            grilles.Delete(grille);
            delete grille;
        }
    });
    try {
        if (!newClasses.isEmpty())
            classes.Save();
        if (!newGrilles.isEmpty())
            grilles.Save();
        dataModule.Commit();
    } catch (...) {
        if (dataModule.InTransaction())
            dataModule.Rollback();
        throw;
    }
}

namespace {
// The comparisons of a row with a pupil's records: each replaces what
// differs when `apply` is set, and answers whether anything differs.
struct TRowComparer {
    const QStringList& cells;
    // The row's birth date; invalid when the row has none that can be taken.
    const QDate& naissance;
    const TTypesLibrarie& types;
    bool apply;

    // Cells are already trimmed, so the stored text is trimmed before comparing. A stored "Dupont
    // " equals the cell "Dupont", and nothing is written.
    bool take(QString& stored, int column) const
    {
        const QString& cell = cells.at(column);
        if (QStringView(stored).trimmed() == cell)
            return false;
        if (apply)
            stored = cell;
        return true;
    }

    template <class T> bool takeValue(T& stored, const T& value) const
    {
        if (stored == value)
            return false;
        if (apply)
            stored = value;
        return true;
    }

    bool identity(TEleve& eleve) const
    {
        // Each take runs before the ||, so every field is compared, and copied when applying, even
        // after a difference has been found.
        bool changed = take(eleve.NOM, TFrmImport::ColNom);
        changed = take(eleve.PRENOM, TFrmImport::ColPrenom) || changed;
        changed = take(eleve.CTI_ID, TFrmImport::ColMatricule) || changed;
        // An invalid date, such as one blanked in step one, leaves the stored birth date alone.
        if (naissance.isValid())
            changed = takeValue(eleve.DATE_NAISSANCE, DateTimeFromQDate(naissance)) || changed;
        changed = take(eleve.LIEU_NAISSANCE, TFrmImport::ColLieu) || changed;
        changed = take(eleve.CODE_NATIONALITE, TFrmImport::ColNationalite) || changed;
        changed = take(eleve.CODE_PAYS_NAISSANCE, TFrmImport::ColPaysNaissance2) || changed;
        changed = take(eleve.NISS, TFrmImport::ColRegistre) || changed;
        const QString& sexe = cells.at(TFrmImport::ColSexe);
        // The sex cell holds what SexeOf gave, and "1" and "2" are accepted too. Any other text,
        // empty included, leaves the stored sex unchanged.
        if (sexe == QLatin1String("1") || sexe == QLatin1String("M"))
            changed = takeValue(eleve.SEXE_TYPE, types.CodeOfOrder(FamilleSexe, 1)) || changed;
        else if (sexe == QLatin1String("2") || sexe == QLatin1String("F"))
            changed = takeValue(eleve.SEXE_TYPE, types.CodeOfOrder(FamilleSexe, 2)) || changed;
        return changed;
    }

    bool study(TEtude& etude) const
    {
        bool changed = take(etude.CLASSE_CODE, TFrmImport::ColClasse);
        changed = take(etude.GRILLE_CODE, TFrmImport::ColGrille) || changed;
        changed = take(etude.SOUS_CLASSE, TFrmImport::ColSousClasse) || changed;
        changed = take(etude.CODE_RELIGION, TFrmImport::ColReligion) || changed;
        changed = take(etude.CODE_LANGUE, TFrmImport::ColLM1) || changed;
        changed = take(etude.CODE_LANGUE_2, TFrmImport::ColLM2) || changed;
        changed = take(etude.CODE_LANGUE_3, TFrmImport::ColLM3) || changed;
        return changed;
    }

    // The telephones are not in the file: the stored ones stay.
    bool address(TAdresse& adresse) const
    {
        bool changed = take(adresse.ADRESSE, TFrmImport::ColAdresse);
        changed = take(adresse.NUMERO, TFrmImport::ColNumero) || changed;
        changed = take(adresse.BOITE, TFrmImport::ColBoite) || changed;
        changed = take(adresse.CODE_POSTAL, TFrmImport::ColCodePostal) || changed;
        changed = take(adresse.LOCALITE, TFrmImport::ColLocalite) || changed;
        changed = take(adresse.NOM_RESPONSABLE, TFrmImport::ColNomResponsable) || changed;
        changed = take(adresse.PRENOM_RESPONSABLE, TFrmImport::ColPrenomResponsable) || changed;
        const QString& titre = cells.at(TFrmImport::ColTitre);
        // "Madame" gives order 2 and an empty title gives 0, and both are written. Any other text
        // gives -1, and the stored title stays.
        const int order = titre == QLatin1String("Monsieur") ? 1
            : titre == QLatin1String("Madame")               ? 2
            : titre == QLatin1String("Mademoiselle")         ? 3
            : titre.isEmpty()                                ? 0
                                                             : -1;
        if (order >= 0)
            changed = takeValue(adresse.TITRE_RESPONSABLE, order) || changed;
        const int qualite = types.OrderOfCode(FamilleQualite, cells.at(TFrmImport::ColQualite));
        // A negative order from OrderOfCode is stored as 0.
        changed = takeValue(adresse.QUALITE_RESPONSABLE, qMax(0, qualite)) || changed;
        return changed;
    }
};
}  // namespace

bool TFrmImport::rowChanges(TEleve& eleve, int row) const
{
    // This comparer only answers, so nothing is written, and || stops at the first part that
    // differs.
    const TRowComparer compare{m_cells.at(row), m_birthDates.at(row), *GlobalParams.TypesLibrarie, false};
    // When the pupil has no address of type 0, the row is compared with a default-built TAdresse.
    TAdresse blank;
    TAdresse* found = eleve.Adresses()->FindByType(0);
    return compare.identity(eleve) || compare.study(*eleve.Etude())
        || compare.address(found ? *found : blank);
}

TEleve* TFrmImport::transferRow(TEcole& ecole, int row, TEleve* eleve)
{
    const QStringList& cells = m_cells.at(row);
    const TRowComparer replace{cells, m_birthDates.at(row), *GlobalParams.TypesLibrarie, true};
    TDataModule1& dataModule = ecole.DataModule();

    const bool created = !eleve;
    // A pupil who was not found is built here and joins the school only once his identity is
    // stored.
    if (created)
        eleve = new TEleve(&ecole);

    // The row's own transaction lets each step register, through OnRollback, an undo for the
    // objects in memory; it runs if the row is rolled back.
    dataModule.BeginTransaction();
    try {
        // Identity. What the row replaces comes back when it fails (a new
        // pupil leaves the school's lists by AddEleve's own undo).
        struct TIdentity {
            QString nom, prenom, cti, lieu, nationalite, pays, niss, sexe;
            TDateTime naissance;
        };
        const TIdentity identity{eleve->NOM, eleve->PRENOM, eleve->CTI_ID, eleve->LIEU_NAISSANCE,
            eleve->CODE_NATIONALITE, eleve->CODE_PAYS_NAISSANCE, eleve->NISS, eleve->SEXE_TYPE,
            eleve->DATE_NAISSANCE};
        dataModule.OnRollback([eleve, identity] {
            eleve->NOM = identity.nom;
            eleve->PRENOM = identity.prenom;
            eleve->CTI_ID = identity.cti;
            eleve->LIEU_NAISSANCE = identity.lieu;
            eleve->CODE_NATIONALITE = identity.nationalite;
            eleve->CODE_PAYS_NAISSANCE = identity.pays;
            eleve->NISS = identity.niss;
            eleve->SEXE_TYPE = identity.sexe;
            eleve->DATE_NAISSANCE = identity.naissance;
        });
        const bool identityChanged = replace.identity(*eleve);
        lblEleve->setText(eleve->NOM + QStringLiteral(" ") + eleve->PRENOM);
        // The pupil is freed, and the caller gets nullptr, which it does not add to its map.
        if (created && !identityChanged) {
            // Nothing to create him with (no row without a surname is listed).
            dataModule.Commit();
            delete eleve;
            return nullptr;
        }
        if (identityChanged) {
            // A created pupil goes in through AddNewEleve and a found one through AddEleve.
            // ecole.Save runs before the study, which needs the pupil's key.
            if (created)
                ecole.AddNewEleve(eleve);
            else
                ecole.AddEleve(eleve);
            ecole.Save();
        }

        // Study of the displayed year, once the pupil has his key.
        TEtude* etude = eleve->Etude();
        struct TStudy {
            QString classe, grille, sousClasse, religion, langue, langue2, langue3;
            QString eleveClasse, eleveGrille, eleveSousClasse;
            int etudeId;
        };
        const TStudy study{etude->CLASSE_CODE, etude->GRILLE_CODE, etude->SOUS_CLASSE, etude->CODE_RELIGION,
            etude->CODE_LANGUE, etude->CODE_LANGUE_2, etude->CODE_LANGUE_3, eleve->CLASSE_CODE,
            eleve->GRILLE_CODE, eleve->SOUS_CLASSE, eleve->ETUDE_ID};
        // The old values were copied before replace.study changed them. The undo is registered
        // before SetEtude applies the new values to the pupil.
        if (replace.study(*etude)) {
            dataModule.OnRollback([&ecole, eleve, etude, study] {
                etude->CLASSE_CODE = study.classe;
                etude->GRILLE_CODE = study.grille;
                etude->SOUS_CLASSE = study.sousClasse;
                etude->CODE_RELIGION = study.religion;
                etude->CODE_LANGUE = study.langue;
                etude->CODE_LANGUE_2 = study.langue2;
                etude->CODE_LANGUE_3 = study.langue3;
                // If the pupil's class, grid and sub-class are the ones he had, SetEtude did not
                // move him, and only the study fields need restoring.
                if (eleve->CLASSE_CODE == study.eleveClasse && eleve->GRILLE_CODE == study.eleveGrille
                    && eleve->SOUS_CLASSE == study.eleveSousClasse)
                    return;
                // Back to the class and grid he was in, as SetEtude moved him.
                TClasse* classe = eleve->Classe();
                TGrilleClasse* grille = eleve->Grille();
                eleve->CLASSE_CODE = study.eleveClasse;
                eleve->GRILLE_CODE = study.eleveGrille;
                eleve->SOUS_CLASSE = study.eleveSousClasse;
                eleve->ETUDE_ID = study.etudeId;
                ecole.PlaceEleve(eleve);
                // classe and grille are where SetEtude put him. Once PlaceEleve has put him back,
                // he leaves them if they differ, and classes left empty are removed.
                if (grille && grille != eleve->Grille())
                    grille->RemoveEleve(eleve);
                if (classe && classe != eleve->Classe()) {
                    classe->RemoveEleve(eleve);
                    ecole.RemoveEmptyClasses();
                }
            });
            eleve->SetEtude(etude);
        }

        // The legal address and first guardian.
        TAdresses* adresses = eleve->Adresses();
        TAdresse* adresse = adresses->FindByType(0);
        const bool added = !adresse;
        // A new address is built when the pupil has none of type 0. It is freed again if the row
        // changes nothing in it.
        if (added)
            adresse = new TAdresse;
        struct TAddress {
            QString adresse, numero, boite, codePostal, localite, nom, prenom;
            int titre, qualite;
        };
        const TAddress before{adresse->ADRESSE, adresse->NUMERO, adresse->BOITE, adresse->CODE_POSTAL,
            adresse->LOCALITE, adresse->NOM_RESPONSABLE, adresse->PRENOM_RESPONSABLE,
            adresse->TITRE_RESPONSABLE, adresse->QUALITE_RESPONSABLE};
        if (replace.address(*adresse)) {
            // The undo takes out and frees a new address, and gives an existing address its old
            // values back.
            dataModule.OnRollback([adresses, adresse, added, before] {
                if (added) {
                    adresses->Delete(adresse);
                    delete adresse;
                    return;
                }
                adresse->ADRESSE = before.adresse;
                adresse->NUMERO = before.numero;
                adresse->BOITE = before.boite;
                adresse->CODE_POSTAL = before.codePostal;
                adresse->LOCALITE = before.localite;
                adresse->NOM_RESPONSABLE = before.nom;
                adresse->PRENOM_RESPONSABLE = before.prenom;
                adresse->TITRE_RESPONSABLE = before.titre;
                adresse->QUALITE_RESPONSABLE = before.qualite;
            });
            adresses->Add(adresse);
            adresses->Save();
        } else if (added) {
            delete adresse;
        }
        dataModule.Commit();
    } catch (...) {
        if (dataModule.InTransaction())
            dataModule.Rollback();
        throw;
    }
    // Returns the pupil, whether he was found or created.
    return eleve;
}
