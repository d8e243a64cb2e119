/*
 * Gives the enrolment wizard tests a school database with the reference rows its boxes read, and a
 * page they can drive by mouse and keyboard. SetUp inserts library types, countries, localities,
 * grids and a user, builds the model lists from them and hangs each on GlobalParams, then makes
 * the first year current through useYear. TearDown undoes this in reverse: it frees the page and
 * recorder, clears every global pointer before freeing the schools and lists behind them, and only
 * then lets the base class close the database. The helpers click only visible, enabled buttons and
 * check which wizard page is active before and after each step.
 */
#include "InscriptionFixture.h"

#include "core/DataModule.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

// The base class opens the database; if it skipped or failed fatally there is nothing to fill, so
// the rest is left out.
void InscriptionTest::SetUp()
{
    SchoolDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    Build(db());
    // Each reference row takes the next id, so the eleven rows below get 1000 to 1010.
    int id = 1000;
    // FAMILLE groups the rows of one list and ORD_TYPE orders them inside it, so a CODE may repeat
    // across families, as "M" does in families 1 and 2.
    for (const auto& [famille, ordre, code, libelle] : {
             std::tuple{1, 1, u"M"_s, u"Masculin"_s},
             std::tuple{1, 2, u"W"_s, u"Féminin"_s},
             std::tuple{2, 1, u"K"_s, u"Religion catholique"_s},
             std::tuple{2, 2, u"M"_s, u"Morale laïque"_s},
             std::tuple{3, 1, u"F"_s, u"Français"_s},
             std::tuple{3, 2, u"N"_s, u"Néerlandais"_s},
             std::tuple{3, 3, u"A"_s, u"Anglais"_s},
             std::tuple{4, 1, u"M."_s, u"Monsieur"_s},
             std::tuple{4, 2, u"Mme"_s, u"Madame"_s},
             std::tuple{5, 1, u"P"_s, u"Père"_s},
             std::tuple{5, 2, u"T"_s, u"Tutrice"_s},
         })
        Exec(db(),
            u"INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) VALUES (?, ?, ?, ?, ?)"_s,
            {id++, famille, ordre, code, libelle});
    for (const auto& [pid, code, nom] :
        {std::tuple{1, u"BEL"_s, u"Belgique"_s}, std::tuple{2, u"FRA"_s, u"France"_s}})
        Exec(db(), u"INSERT INTO PAYS (PAYS_ID, PAYS_CODE, NOM) VALUES (?, ?, ?)"_s, {pid, code, nom});
    // Huy and Tihange share the code 4500, so a lookup by that code finds two localities.
    for (const auto& [lid, code, nom] : {std::tuple{1, u"4500"_s, u"Huy"_s},
             std::tuple{2, u"4000"_s, u"Liège"_s}, std::tuple{3, u"4500"_s, u"Tihange"_s}})
        Exec(db(), u"INSERT INTO LOCALITE (LOCALITE_ID, LOCALITE_CODE, NOM) VALUES (?, ?, ?)"_s,
            {lid, code, nom});
    // Class 2A has two grids, GEN and LAT; each row's DESCRIPTION is its grid code.
    for (const auto& [gid, classe, grille] :
        {std::tuple{1, u"1A"_s, u"GEN"_s}, std::tuple{2, u"2A"_s, u"GEN"_s}, std::tuple{3, u"2A"_s, u"LAT"_s},
            std::tuple{4, u"2B"_s, u"LAT"_s}})
        Exec(db(),
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (?, ?, ?, ?)"_s,
            {gid, classe, grille, grille});
    Exec(db(), u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'A', 7)"_s);
    // The lists are built only after their rows exist; the fixture owns them, and GlobalParams
    // keeps raw pointers that TearDown clears before the lists are reset.
    m_types = std::make_unique<TTypesLibrarie>(dataModule());
    GlobalParams.TypesLibrarie = m_types.get();
    m_pays = std::make_unique<TAllPays>(dataModule());
    GlobalParams.Pays = m_pays.get();
    m_grilles = std::make_unique<TGrilles>(dataModule());
    GlobalParams.Grilles = m_grilles.get();
    m_classes = std::make_unique<TMetaClasses>(dataModule());
    GlobalParams.MetaClasses = m_classes.get();
    GlobalParams.Langue = u"F"_s;

    // On a year-change broadcast the recorder makes a school for the displayed year and makes it
    // current; earlier schools stay in m_schools so pointers the page still holds remain valid
    // until TearDown.
    m_recorder = new TBroadcastRecorder;
    m_recorder->OnAnneeChanged = [this] {
        m_schools.append(new TEcole(dataModule(), AnneeAffichee));
        CurrentEcole = m_schools.last();
    };
    // Called last, so the first current school gets the class and grid lists built just above.
    useYear(Year1);
}

void InscriptionTest::TearDown()
{
    // The QPointer is null if the page was already freed, and deleting null does nothing.
    delete page.data();
    delete m_recorder;
    // The global pointers are cleared before qDeleteAll so none of them is left pointing at a
    // freed school.
    CurrentEleve = nullptr;
    CurrentEcole = nullptr;
    qDeleteAll(m_schools);
    m_schools.clear();
    GlobalParams.TypesLibrarie = nullptr;
    GlobalParams.Pays = nullptr;
    GlobalParams.Grilles = nullptr;
    GlobalParams.MetaClasses = nullptr;
    GlobalParams.Langue.clear();
    GlobalParams.AnneeScolaire = 0;
    AnneeAffichee = 0;
    m_types.reset();
    m_pays.reset();
    m_grilles.reset();
    m_classes.reset();
    // The base class goes last so the database outlives every model object that used it.
    SchoolDatabaseTest::TearDown();
}

int InscriptionTest::count(const QString& sql, const QVariantList& values)
{
    // The first column of the query's single row, as an int.
    return Scalar(db(), sql, values).toInt();
}

void InscriptionTest::useYear(int year)
{
    // The year is stored as text in the parameter row, and AnneeScolaire and AnneeAffichee are
    // both set, so the stored, current and displayed year agree.
    Exec(db(), u"UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = 15"_s, {QString::number(year)});
    GlobalParams.AnneeScolaire = year;
    AnneeAffichee = year;
    // A new school is made each time rather than reused; the one replaced stays alive in
    // m_schools.
    m_schools.append(new TEcole(dataModule(), year));
    CurrentEcole = m_schools.last();
    CurrentEcole->MetaClasses = m_classes.get();
    CurrentEcole->Grilles = m_grilles.get();
}

void InscriptionTest::openPage()
{
    page = new TFrmInscription;
    // The field held red while the flash waits.
    page->Pause = [this](int) {
        for (QWidget* field : page->findChildren<QWidget*>()) {
            const bool inside = std::any_of(m_flashed.cbegin(), m_flashed.cend(),
                [field](const QWidget* red) { return red->isAncestorOf(field); });
            if (!inside && field->window() == page
                && field->palette().color(QPalette::Base) == QColor(255, 0, 0))
                m_flashed.append(field);
        }
    };
    page->resize(1000, 800);
    page->show();
    QApplication::setActiveWindow(page);
    // A fatal assertion here only leaves openPage; the caller's own later assertions catch a page
    // that never became active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
}

bool InscriptionTest::pageClosed()
{
    // The page frees itself through deleteLater, so pending deferred deletions are run first;
    // otherwise the QPointer would still hold it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return page.isNull();
}

void InscriptionTest::click(QAbstractButton* button)
{
    // A hidden or disabled button fails the test with its object name instead of receiving a click
    // Qt would ignore.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    // On the indicator of a check or radio box stretched by its layout.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void InscriptionTest::choose(QRadioButton* choice)
{
    // choose fails unless the click actually checked the radio button, and only then moves on.
    click(choice);
    ASSERT_TRUE(choice->isChecked());
    next();
}

void InscriptionTest::typeNewPupil(const QString& nom, const QString& classe, const QString& option)
{
    ASSERT_EQ(page->KWizard1->ActivePage(), page->wpIdentification);
    QTest::keyClicks(page->edNom, nom);
    // Two Next presses take the wizard from identification to the studies page, checked just
    // below.
    next();
    next();
    ASSERT_EQ(page->KWizard1->ActivePage(), page->wpEtude);
    // Focus is set first so the keys go to each combo box's own line edit.
    page->cmbClasse->setFocus();
    QTest::keyClicks(page->cmbClasse->lineEdit(), classe);
    page->cmbOption->setFocus();
    QTest::keyClicks(page->cmbOption->lineEdit(), option);
    // Three more Next presses reach the documents page with the mandatory fields filled.
    next();
    next();
    next();
    ASSERT_EQ(page->KWizard1->ActivePage(), page->wpDocument);
}
