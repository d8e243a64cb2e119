/*
 * Shows two school years side by side and moves pupils between them: from the left tree into a
 * class of the right year, and back. Prepare decides which year goes on each side, owns a TEcole
 * for the year that is not displayed, and fills both trees with class nodes whose children are
 * checkable pupil nodes; each node keeps its TEleve or TClasse pointer under Qt::UserRole.
 * Button2Click enrols checked left pupils into the selected right class, Button3Click takes
 * checked right pupils back, and Button1Click finds or adds a right class and selects it. Every
 * node points into the schools, so clear empties both trees before the owned school is released.
 */
#include "enrolment/PassageClasse.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "enrolment/FrmChoixClasse.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "widgets/ControlHelpers.h"
#include "widgets/EcoleTree.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString NoPupilChecked = QStringLiteral("Veuillez cocher un ou plusieurs élèves.");
const QString NoClassSelected = QStringLiteral("Veuillez sélectionner une classe.");
constexpr int ColumnWidth = 230;

// A node that sorts as French text, like those of the filled grids.
class TPassageItem : public QTreeWidgetItem {
public:
    // Items compare with FrenchLess on their text, which sortChildren and sortItems use below.
    explicit TPassageItem(const QString& text) { setText(0, text); }
    bool operator<(const QTreeWidgetItem& other) const override { return FrenchLess(text(0), other.text(0)); }
};

QTreeWidget* treeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTreeWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setColumnCount(1);
    grid->setHeaderHidden(true);
    grid->setColumnWidth(0, ColumnWidth);
    return grid;
}

void makeCheckable(QTreeWidgetItem* node)
{
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    // Unchecked from the start, so the check box is shown and checkedPupils finds nothing until
    // the user checks a pupil.
    node->setCheckState(0, Qt::Unchecked);
}

QTreeWidgetItem* pupilNode(TEleve* eleve)
{
    auto* node = new TPassageItem(eleve->NomPrenom());
    // The pupil pointer sits under Qt::UserRole, where classNode puts a class pointer.
    node->setData(0, Qt::UserRole, QVariant::fromValue(eleve));
    makeCheckable(node);
    return node;
}

QTreeWidgetItem* classNode(TClasse* classe, const QString& key)
{
    auto* node = new TPassageItem(key);
    node->setData(0, Qt::UserRole, QVariant::fromValue(classe));
    return node;
}

}  // namespace

TPassageClasse::TPassageClasse(QWidget* parent)
    : QWidget(parent)
    , Beep([] { QApplication::beep(); })
{
    lblAnneeScolaire1 = new QLabel(this);
    lblAnneeScolaire1->setObjectName(QStringLiteral("lblAnneeScolaire1"));
    lblAnneeScolaire2 = new QLabel(this);
    lblAnneeScolaire2->setObjectName(QStringLiteral("lblAnneeScolaire2"));
    DCTreeGrid1 = treeGrid(this, "DCTreeGrid1");
    DCTreeGrid2 = treeGrid(this, "DCTreeGrid2");
    Button1 = new QPushButton(QStringLiteral("Créer une nouvelle classe"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral(">"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("<"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(Button2);
    middle->addWidget(Button3);
    middle->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblAnneeScolaire1, 0, 0);
    grid->addWidget(lblAnneeScolaire2, 0, 2);
    grid->addWidget(DCTreeGrid1, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(DCTreeGrid2, 1, 2);
    grid->addWidget(Button1, 2, 2, Qt::AlignRight);

    connect(Button1, &QPushButton::clicked, this, &TPassageClasse::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPassageClasse::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TPassageClasse::Button3Click);
}

TPassageClasse::~TPassageClasse()
{
    clear();
}

void TPassageClasse::clear()
{
    // The nodes point into the schools: they go first.
    DCTreeGrid1->clear();
    DCTreeGrid2->clear();
    // With FRight null, the buttons do nothing until Prepare runs again.
    FLeft = FRight = FPreparedFor = nullptr;
    FOwnSchool.reset();
}

void TPassageClasse::Prepare(TEcole* displayed, TDataModule1& dataModule)
{
    clear();
    // With no school displayed, the trees stay empty and all three pointers stay null.
    if (!displayed)
        return;
    FPreparedFor = displayed;
    const int current = GlobalParams.AnneeScolaire;
    // The displayed year determines the sides. If it equals the global year N, it goes on the left
    // and an owned school for N+1 goes on the right; otherwise an owned school for N goes on the
    // left and the displayed school on the right.
    if (displayed->Year() == current) {
        FOwnSchool = std::make_unique<TEcole>(dataModule, current + 1);
        FLeft = displayed;
        FRight = FOwnSchool.get();
    } else {
        FOwnSchool = std::make_unique<TEcole>(dataModule, current);
        FLeft = FOwnSchool.get();
        FRight = displayed;
    }
    lblAnneeScolaire1->setText(QStringLiteral("Année Scolaire ") + FLeft->SchoolYearLabel());
    lblAnneeScolaire2->setText(QStringLiteral("Année Scolaire ") + FRight->SchoolYearLabel());

    FillEcoleTreeGrid(FLeft, DCTreeGrid1, true, EcoleTreeClasses, false);
    FillEcoleTreeGrid(FRight, DCTreeGrid2, true, EcoleTreeClasses, false);
    // Ids of pupils the right year already holds. Their left nodes are deleted, so a pupil already
    // placed cannot be moved twice; only pupil rows under a class become checkable, never the
    // class rows.
    QSet<int> placed;
    for (int i = 0; i < DCTreeGrid2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classe = DCTreeGrid2->topLevelItem(i);
        for (int j = 0; j < classe->childCount(); ++j) {
            makeCheckable(classe->child(j));
            if (const TEleve* eleve = NodeEleve(classe->child(j)))
                placed.insert(eleve->Id);
        }
    }
    for (int i = 0; i < DCTreeGrid1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classe = DCTreeGrid1->topLevelItem(i);
        // The loop runs backwards because takeChild shifts the later children down one place.
        for (int j = classe->childCount() - 1; j >= 0; --j) {
            const TEleve* eleve = NodeEleve(classe->child(j));
            if (eleve && placed.contains(eleve->Id))
                delete classe->takeChild(j);
            else
                makeCheckable(classe->child(j));
        }
    }
    DeleteEmptyNodes(DCTreeGrid1, 0);
}

QList<QTreeWidgetItem*> TPassageClasse::checkedPupils(QTreeWidget* grid)
{
    QList<QTreeWidgetItem*> checked;
    // The walk runs backwards, so the list is in reverse tree order. Only checked nodes that carry
    // a pupil are collected.
    for (int i = grid->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* classe = grid->topLevelItem(i);
        for (int j = classe->childCount() - 1; j >= 0; --j) {
            QTreeWidgetItem* node = classe->child(j);
            if (node->checkState(0) == Qt::Checked && NodeEleve(node))
                checked.append(node);
        }
    }
    return checked;
}

bool TPassageClasse::runDialog(TFrmChoixClasse& dialog)
{
    // When ExecChoixClasse is set, it runs the dialog instead of exec.
    return ExecChoixClasse ? ExecChoixClasse(dialog) : dialog.exec() == QDialog::Accepted;
}

void TPassageClasse::Button2Click()
{
    if (!FRight)
        return;
    const QList<QTreeWidgetItem*> checked = checkedPupils(DCTreeGrid1);
    if (checked.isEmpty()) {
        ShowInformation(NoPupilChecked);
        return;
    }
    QTreeWidgetItem* target = DCTreeGrid2->currentItem();
    if (!target || !target->isSelected()) {
        ShowInformation(NoClassSelected);
        return;
    }
    // A pupil row that is selected stands for its class.
    if (target->parent())
        target = target->parent();
    const TClasse* classe = NodeClasse(target);
    if (!classe || !GlobalParams.MetaClasses || !GlobalParams.Grilles)
        return;

    TFrmChoixClasse dialog(*GlobalParams.MetaClasses, *GlobalParams.Grilles, this);
    dialog.Prepare(true, classe->CLASSE_CODE, classe->SOUS_CLASSE);
    if (!runDialog(dialog))
        return;
    const QString option = dialog.Option();

    QList<TEleve*> pupils;
    pupils.reserve(checked.size());
    for (QTreeWidgetItem* node : checked)
        pupils.append(NodeEleve(node));
    QList<TEleve*> placed;
    try {
        // If InscrireEleves throws, nothing in the trees is changed.
        placed = FRight->InscrireEleves(pupils, classe->CLASSE_CODE, option, classe->SOUS_CLASSE);
    } catch (const EOrvoError& error) {
        // Nobody was placed: every checked pupil stays on the left.
        ShowInformation(error.message());
        return;
    }
    for (qsizetype i = 0; i < checked.size(); ++i) {
        // placed.value(i) gives null past the end of the list, so the i-th checked pupil gets a
        // right node only when the i-th entry is non-null. The left node is deleted in either
        // case.
        if (TEleve* eleve = placed.value(i))
            target->addChild(pupilNode(eleve));
        delete checked.at(i);
    }
    target->sortChildren(0, Qt::AscendingOrder);
    target->setExpanded(true);
    DeleteEmptyNodes(DCTreeGrid1, 0);
}

void TPassageClasse::Button3Click()
{
    if (!FRight || !FLeft)
        return;
    const QList<QTreeWidgetItem*> checked = checkedPupils(DCTreeGrid2);
    if (checked.isEmpty()) {
        ShowInformation(NoPupilChecked);
        return;
    }
    try {
        for (QTreeWidgetItem* node : checked) {
            TEleve* eleve = NodeEleve(node);
            // The pupil is matched to the left year by Id, not by pointer, because each year has
            // its own TEleve objects.
            TEleve* former = FLeft->FindEleve(eleve->Id);
            if (!former) {
                // Enrolled directly in this year: he has no place to go back to.
                node->setCheckState(0, Qt::Unchecked);
                continue;
            }
            // Unenrolled first; the class node for the former year is found by its TClasse
            // pointer, or created with the key class code followed by sub-class when none is
            // shown.
            FRight->DesinscrireEleve(eleve);
            TClasse* classe = former->Classe();
            QTreeWidgetItem* home
                = classe ? FindNodeByData(DCTreeGrid1, QVariant::fromValue(classe)) : nullptr;
            if (!home) {
                home = classNode(classe, former->CLASSE_CODE + former->SOUS_CLASSE);
                DCTreeGrid1->addTopLevelItem(home);
            }
            home->addChild(pupilNode(former));
            delete node;
        }
    } catch (const EOrvoError& error) {
        // The pupils taken back so far stay taken back.
        ShowInformation(error.message());
    }
    // After the loop, including after an error, class nodes on the right that became empty go, and
    // the whole left tree is sorted again.
    DeleteEmptyNodes(DCTreeGrid2, 0);
    DCTreeGrid1->sortItems(0, Qt::AscendingOrder);
}

void TPassageClasse::Button1Click()
{
    if (!FRight || !GlobalParams.MetaClasses || !GlobalParams.Grilles)
        return;
    TFrmChoixClasse dialog(*GlobalParams.MetaClasses, *GlobalParams.Grilles, this);
    dialog.Prepare(false, QString(), QString());
    if (!runDialog(dialog)) {
        // A cancelled dialog only beeps.
        Beep();
        return;
    }
    TClasse* classe = FRight->FindOrAddClasse(dialog.Classe(), dialog.SousClasse());
    // A class already shown is selected rather than shown twice.
    QTreeWidgetItem* node = FindNodeByData(DCTreeGrid2, QVariant::fromValue(classe));
    if (!node) {
        node = classNode(classe, classe->Key);
        DCTreeGrid2->addTopLevelItem(node);
    }
    // Selected as well as current, because Button2Click needs a current item that is also selected
    // before it will place pupils.
    DCTreeGrid2->setCurrentItem(node);
    node->setSelected(true);
    DCTreeGrid2->setFocus();
}
