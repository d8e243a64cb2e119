#pragma once

#include "ReportCardPageDriver.h"
#include "model/Professeurs.h"
#include "reportcards/FrmBulletinProfesseur.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace ReportCardSchool {

// The teachers of the teacher page's school, over ReportCardSchool:
//   Dupont teaches Math to grid 2A/GEN and to grid 2B/LAT and is Alice's
//     class teacher;
//   Martin teaches French to 2A/GEN;
//   Zola teaches nothing.
enum ProfId { Dupont = 1, Martin = 2, Zola = 3 };

// The report cards' school with its teachers; the model's first period open
// unless the test says otherwise.
void BuildProfs(QSqlDatabase db);
// Opens that period of the model (0: none) and closes the others.
void OpenPeriode(QSqlDatabase db, int periodeNum);

// The teacher page on the school of ReportCardTest, shown offscreen and
// driven through its combo, tree, tabs and grid.
class ProfPageTest : public ReportCardTest {
protected:
    void TearDown() override;

    // The school for that model, with the teachers.
    void buildProfs(int typeTotal, const std::vector<PeriodeSpec>& periodes = DefaultPeriodes());
    // A new page set up as a user's (no teacher) or a teacher's session.
    TFrmBulletinProfesseur& open(int professeurId = 0);
    TFrmBulletinProfesseur& page() { return *m_page; }
    THyperGrid& grid() { return *m_page->Grid(); }
    template <class T> T* child(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }

    // Chooses a teacher in the combo by its text, as a click does.
    void chooseProf(int index);
    // The tree as lines: each node's text indented by two blanks a level.
    QStringList tree() const;
    // Clicks the node at that path of texts ("Math", "2A", "DUBOIS Alice").
    void click(const QStringList& path);
    void clickTab(int index);

    std::vector<ShownColumn> columns() const;
    int column(const QString& prefix) const;
    int rowOf(const QString& eleve) const;
    void type(int col, int row, const QString& text);
    QWidget* typeWithoutLeaving(int col, int row, const QString& text);
    // Clicks the cell as the user does.
    void clickCell(int col, int row);

    std::unique_ptr<TFrmBulletinProfesseur> m_page;
    std::unique_ptr<TProfesseur> m_logged;  // the teacher of a teacher's session
};

}  // namespace ReportCardSchool
