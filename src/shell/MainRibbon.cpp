/*
 * Builds the main window's ribbon from two constant tables. Pages lists the tabs in enum order.
 * Commands lists every button or menu entry with its page, group and opener. The TMainRibbon
 * constructor makes one scrolling page per Pages entry, then walks Commands, creating a group box
 * or menu button the first time a row names it, and emits commandTriggered with a pointer into
 * Commands when one is clicked. RolePages picks the pages a session keeps and KeepPages deletes
 * the rest; after that, IndexOf and SetActivePage treat the deleted pages as absent.
 */
#include "shell/MainRibbon.h"

#include "attendance/FrmAbsence.h"
#include "attendance/FrmStatistiqueAbsence.h"
#include "attribution/FrmAttribution.h"
#include "attribution/FrmAttributionBulletin.h"
#include "attribution/FrmBulletinVerouillage.h"
#include "core/Messages.h"
#include "deliberation/FrmCertificat.h"
#include "discipline/FrmDiscipline2.h"
#include "discipline/FrmGestionSanction3.h"
#include "documents/FrmDocumentsEleves.h"
#include "enrolment/FrmInscription.h"
#include "records/FrmPhotoClasse.h"
#include "records/FrmPhotos.h"
#include "records/FrmSignaletique.h"
#include "reportcards/FrmBulletinClasse.h"
#include "reportcards/FrmBulletinStatisque.h"
#include "settings/FrmAffichage.h"
#include "settings/FrmClasse2.h"
#include "settings/FrmEcole.h"
#include "settings/FrmGrille2.h"
#include "settings/FrmImport.h"
#include "settings/FrmTechnique.h"
#include "settings/FrmTraduction.h"
#include "settings/FrmUtilisateur.h"
#include "shell/FrmMain.h"
#include "shell/RapportOpeners.h"
#include "shell/ReportCardOpeners.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {
using P = TRibbonPageId;

// Entry i must carry the id whose value is i. RibbonPage and FPageWidgets index by the id, and the
// constructor adds tabs in this order, so this array and the enum must list the pages in the same
// order.
const std::array<TRibbonPage, 9> Pages{{
    {P::Eleve, u"PgEleve", u"Elève"},
    {P::Parametre, u"PgParametre", u"Paramètres"},
    {P::Absence, u"PgAbsence", u"Absences"},
    {P::Bulletin, u"PgBulletin", u"Bulletins"},
    {P::Discipline, u"TabDiscipline", u"Discipline"},
    {P::Etablissement, u"AdvPage3", u"Etablissement"},
    {P::Professeur, u"PgProfesseur", u"Professeurs"},
    {P::Editeur, u"PgEditor", u"Editeur"},
    {P::Certificat, u"PgCertificat", u"Certificats"},
}};

// Named values for the keepsTree column (Shown, Hidden) and the bannerOption column (Option, Off)
// of Commands.
constexpr bool Shown = true;
constexpr bool Hidden = false;
constexpr bool Option = true;
constexpr bool Off = false;

// A page plugs itself in by giving its row an opener, usually
// &OpenRibbonPage<TFrmSomething> (shell/FrmMain.h), or a function of its own
// when the page needs a Setup after hosting.
const QList<TRibbonCommand> Commands{
    {P::Eleve, u"atbEleve", u"", u"Signalétique", nullptr, u"AdvGlowButton2", u"TFrmSignaletique", Shown,
        Option, WM_ORVO_ELEVE_CHANGED, &OpenRibbonPage<TFrmSignaletique>},
    {P::Eleve, u"atbEleve", u"", u"Inscription", nullptr, u"AdvGlowButton7", u"TFrmInscription", Shown, Off,
        0, &OpenRibbonPage<TFrmInscription>},
    {P::Eleve, u"atbEleve", u"", u"Suivi", nullptr, u"AdvGlowButton33", u"TFrmDocumentsEleves", Shown, Option,
        WM_ORVO_ELEVE_CHANGED, &OpenRibbonPage<TFrmDocumentsEleves>},
    {P::Eleve, u"atbEleve", u"", u"Photos", nullptr, u"AdvGlowButton34", u"TFrmPhotos", Shown, Off,
        WM_ORVO_ELEVE_CHANGED, &OpenRibbonPage<TFrmPhotos>},
    {P::Eleve, u"atbEleve", u"", u"Album Photo", nullptr, u"AdvGlowButton35", u"TFrmPhotoClasse", Shown, Off,
        WM_ORVO_CLASSE_CHANGED, &OpenRibbonPage<TFrmPhotoClasse>},
    {P::Parametre, u"atbParametre", u"", u"Grille-Option", nullptr, u"btnGrille", u"TFrmGrille2", Hidden,
        Option, 0, &OpenRibbonPage<TFrmGrille2>},
    {P::Parametre, u"atbParametre", u"", u"Classes", nullptr, u"AdvGlowButton6", u"TFrmClasse2", Hidden,
        Option, 0, &OpenRibbonPage<TFrmClasse2>},
    {P::Parametre, u"atbParametre", u"", u"Utilisateurs", nullptr, u"AdvGlowButton9", u"TFrmUtilisateur",
        Hidden, Option, 0, &OpenRibbonPage<TFrmUtilisateur>},
    {P::Parametre, u"atbParametre", u"", u"Traduction", nullptr, u"AdvGlowButton12", u"TFrmTraduction",
        Hidden, Option, 0, &OpenRibbonPage<TFrmTraduction>},
    {P::Parametre, u"atbParametre", u"", u"Importation", nullptr, u"AdvGlowButton8", u"TFrmImport", Hidden,
        Option, 0, &OpenRibbonPage<TFrmImport>},
    {P::Parametre, u"atbParametre", u"", u"Bulletins", u"Attribution des matières", u"MenuItem1",
        u"TFrmAttribution", Hidden, Option, 0, &OpenRibbonPage<TFrmAttribution>},
    {P::Parametre, u"atbParametre", u"", u"Bulletins", u"Attribution des bulletins", u"MenuItem2",
        u"TFrmAttributionBulletin", Hidden, Option, 0, &OpenRibbonPage<TFrmAttributionBulletin>},
    {P::Parametre, u"atbParametre", u"", u"Bulletins", u"Vérouillage des bulletins", u"MenuItem3",
        u"TFrmBulletinVerouillage", Hidden, Option, 0, &OpenRibbonPage<TFrmBulletinVerouillage>},
    {P::Parametre, u"atbParametre", u"", u"Technique", nullptr, u"AdvGlowButton5", u"TFrmTechnique", Hidden,
        Option, 0, &OpenRibbonPage<TFrmTechnique>},
    {P::Parametre, u"atbParametre", u"", u"Ecole", nullptr, u"AdvGlowButton16", u"TFrmEcole", Hidden, Option,
        0, &OpenRibbonPage<TFrmEcole>},
    {P::Parametre, u"atbParametre", u"", u"Rapports", nullptr, u"AdvGlowButton26", u"TFrmRapport2", Hidden,
        Option, 0, &OpenRapportsGestion},
    {P::Parametre, u"atbParametre", u"", u"Affichage", nullptr, u"AdvGlowButton38", u"TFrmAffichage", Hidden,
        Option, 0, &OpenRibbonPage<TFrmAffichage>},
    {P::Absence, u"atbRegistreAbsence", u"", u"Statistiques", nullptr, u"AdvGlowButton10",
        u"TFrmStatistiqueAbsence", Shown, Option, WM_ORVO_ELEVE_CHANGED,
        &OpenRibbonPage<TFrmStatistiqueAbsence>},
    {P::Absence, u"atbRegistreAbsence", u"", u"Registre", nullptr, u"AdvGlowButton11", u"TFrmAbsence", Shown,
        Option, WM_ORVO_ELEVE_CHANGED, &OpenRibbonPage<TFrmAbsence>},
    {P::Bulletin, u"atbBulletin", u"", u"Professeur", nullptr, u"AdvGlowButton15", u"TFrmBulletinProfesseur",
        Hidden, Off, 0, &OpenBulletinProfesseur},
    {P::Bulletin, u"atbBulletin", u"", u"Elève", nullptr, u"AdvGlowButton1", u"TFrmBulletinEleve", Shown,
        Option, WM_ORVO_ELEVE_CHANGED, &OpenBulletinEleve},
    {P::Bulletin, u"atbBulletin", u"", u"Délibération", nullptr, u"AdvGlowButton4", u"TFrmBulletinEleve",
        Shown, Off, WM_ORVO_ELEVE_CHANGED, &OpenDeliberation},
    {P::Bulletin, u"atbBulletin", u"", u"Vérification", nullptr, u"AdvGlowButton30", u"TFrmBulletinStatisque",
        Hidden, Option, 0, &OpenRibbonPage<TFrmBulletinStatisque>},
    {P::Bulletin, u"atbBulletin", u"", u"Classes", nullptr, u"AdvGlowButton36", u"TFrmBulletinClasse", Shown,
        Option, WM_ORVO_CLASSE_CHANGED, &OpenRibbonPage<TFrmBulletinClasse>},
    {P::Discipline, u"atbDiscipline", u"", u"Registre", nullptr, u"AdvGlowButton31", u"TFrmDiscipline2",
        Shown, Option, WM_ORVO_ELEVE_CHANGED, &OpenRibbonPage<TFrmDiscipline2>},
    {P::Discipline, u"atbDiscipline", u"", u"Sanctions", nullptr, u"AdvGlowButton32", u"TFrmGestionSanction3",
        Hidden, Option, 0, &OpenRibbonPage<TFrmGestionSanction3>},
    {P::Etablissement, u"atbEtablissement", u"", u"Rapports", nullptr, u"AdvGlowButton19", u"TFrmRapport2",
        Hidden, Option, 0, &OpenRapportsLibres},
    {P::Professeur, u"atbProfesseur", u"", u"Bulletin", nullptr, u"AdvGlowButton3", u"TFrmBulletinProfesseur",
        Hidden, Off, 0, &OpenProfesseurBulletin},
    {P::Professeur, u"atbAbsence", u"Absences", u"Absences", nullptr, u"AdvGlowButton37",
        u"TFrmBulletinProfesseur", Hidden, Off, 0, &OpenProfesseurAbsences},
    {P::Certificat, u"atbCertificat", u"", u"Certificat", nullptr, u"AdvGlowButton18", u"TFrmCertificat",
        Hidden, Option, 0, &OpenRibbonPage<TFrmCertificat>},
};

// Each role's pages, in ribbon order. Editeur has no row in Commands, so its tab starts with no
// groups.
const QList<TRibbonPageId> UtilisateurPages{
    P::Eleve, P::Absence, P::Bulletin, P::Discipline, P::Etablissement, P::Certificat};
const QList<TRibbonPageId> AdministrateurPages{P::Parametre, P::Editeur};
const QList<TRibbonPageId> ProfesseurPages{P::Professeur};

// Turns a table literal into a QString; an empty literal, such as a blank groupCaption, gives an
// empty string.
QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The button that opens a menu of commands is named after its caption.
QString MenuButtonName(const TRibbonCommand& command)
{
    // For example, the three Parametre rows captioned Bulletins share the single button
    // btnBulletins.
    return QStringLiteral("btn") + Text(command.caption);
}
}  // namespace

const std::array<TRibbonPage, 9>& RibbonPages()
{
    return Pages;
}

const TRibbonPage& RibbonPage(TRibbonPageId id)
{
    // Valid because Pages is in enum order: RibbonPage(TRibbonPageId::Bulletin) reads Pages[3].
    return Pages[static_cast<std::size_t>(id)];
}

const QList<TRibbonPageId>& RolePages(TSessionRole role)
{
    switch (role) {
    case TSessionRole::Administrateur:
        return AdministrateurPages;
    case TSessionRole::Professeur:
        return ProfesseurPages;
    case TSessionRole::Utilisateur:
        break;
    }
    // Utilisateur, and any value the switch does not name, gets the user pages.
    return UtilisateurPages;
}

const QList<TRibbonCommand>& RibbonCommands()
{
    return Commands;
}

const TRibbonCommand* FindRibbonCommand(const QString& name)
{
    for (const TRibbonCommand& command : Commands) {
        // A linear scan in table order: the first row with that name wins. Menu entries match by
        // their own name, such as MenuItem2.
        if (Text(command.name) == name)
            return &command;
    }
    return nullptr;
}

namespace {
// A ribbon page: its groups scroll sideways in a window narrower than they
// are, rather than widening the window past the screen.
class TRibbonPageArea final : public QScrollArea {
public:
    // widgetResizable stretches the inner widget to the page's width, while the widget's minimum
    // width still brings up the horizontal bar when the groups need more room. The filter on the
    // inner widget feeds eventFilter below.
    explicit TRibbonPageArea(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(new QWidget(this));
        widget()->installEventFilter(this);
    }

    // Width 0, so the ribbon never forces the window wider. The height is that of the groups plus
    // the scroll bar when it shows.
    QSize minimumSizeHint() const override { return {0, groupsHeight()}; }
    QSize sizeHint() const override { return {widget()->sizeHint().width(), groupsHeight()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Groups shown or hidden: the page's height follows theirs.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // Passing the event on keeps QScrollArea's own handling of its inner widget.
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // The scroll bar comes or goes with the width: so does its height.
        if (scrolls(event->size().width()) != scrolls(event->oldSize().width()))
            updateGeometry();
    }

private:
    // A negative width, such as the old size in a page's first resize event, counts as not
    // scrolling. Groups needing 900 pixels scroll in an 800-pixel page, but not at 900 or wider.
    bool scrolls(int width) const { return width >= 0 && widget()->minimumSizeHint().width() > width; }
    // A page not shown yet has no width of its own: the ribbon's is its.
    int groupsHeight() const
    {
        // Groups 60 high on a page too narrow for them make the page 60 plus the scroll bar's
        // hinted height.
        return widget()->sizeHint().height()
            + (scrolls(parentWidget() ? parentWidget()->width() : width())
                    ? horizontalScrollBar()->sizeHint().height()
                    : 0);
    }
};

// Where a page's groups go.
QWidget* GroupsOf(QWidget* page)
{
    // The constructor's pages are scroll areas whose inner widget holds the groups; any other
    // widget passed to AddGroup holds them itself.
    auto* area = qobject_cast<QScrollArea*>(page);
    return area ? area->widget() : page;
}
}  // namespace

TMainRibbon::TMainRibbon(QWidget* parent)
    : QTabWidget(parent)
    , FUpDown(new QToolButton(this))
{
    setObjectName(QStringLiteral("AdvToolBar"));
    setDocumentMode(true);
    for (const TRibbonPage& page : Pages) {
        auto* widget = new TRibbonPageArea(this);
        widget->setObjectName(Text(page.name));
        // The trailing stretch keeps the groups packed to the left, and AddGroup inserts each new
        // group before it.
        auto* layout = new QHBoxLayout(GroupsOf(widget));
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addStretch();
        addTab(widget, Text(page.caption));
        // Stored by id, so IndexOf still finds a page after removed tabs shift the indices of the
        // others.
        FPageWidgets[static_cast<std::size_t>(page.id)] = widget;
    }
    // Runs once every page exists, when a tab's index still equals its id's value. The rows build
    // their groups and buttons in table order.
    for (const TRibbonCommand& command : Commands)
        addCommand(widget(IndexOf(command.page)), command);

    FUpDown->setObjectName(QStringLiteral("btnUpDown"));
    FUpDown->setAutoRaise(true);
    // Each click flips the fold state.
    connect(FUpDown, &QToolButton::clicked, this, [this] { SetFolded(!FFolded); });
    setCornerWidget(FUpDown, Qt::TopRightCorner);
    // Gives the button its first icon.
    SetFolded(false);
}

int TMainRibbon::IndexOf(TRibbonPageId page) const
{
    // A QPointer, null once KeepPages has deleted that page, which gives -1.
    const QWidget* widget = FPageWidgets[static_cast<std::size_t>(page)];
    return widget ? indexOf(widget) : -1;
}

TRibbonPageId TMainRibbon::ActivePage() const
{
    const QWidget* current = currentWidget();
    for (const TRibbonPage& page : Pages) {
        // Falls back to the table's first page when no tab is current, for instance once every
        // page is gone, or when the current tab is not one of the table's pages.
        if (current && FPageWidgets[static_cast<std::size_t>(page.id)] == current)
            return page.id;
    }
    return Pages.front().id;
}

void TMainRibbon::KeepPages(const QList<TRibbonPageId>& pages)
{
    // A hidden tab is still selected by the wheel, Ctrl+Tab or the arrow
    // keys, its buttons enabled: the page goes altogether.
    for (const TRibbonPage& page : Pages) {
        // Deleting the page widget also removes its tab and turns the QPointer null, so a second
        // call deletes nothing. The kept pages stay in ribbon order whatever the order of the
        // list.
        if (!pages.contains(page.id))
            delete FPageWidgets[static_cast<std::size_t>(page.id)];
    }
}

void TMainRibbon::SetActivePage(TRibbonPageId page)
{
    const int index = IndexOf(page);
    if (index >= 0)
        setCurrentIndex(index);
}

QGroupBox* TMainRibbon::Group(const QString& name) const
{
    // Searches recursively through every page still held; returns the first group box with that
    // name, or null.
    return findChild<QGroupBox*>(name);
}

void TMainRibbon::SetFolded(bool folded)
{
    FFolded = folded;
    if (folded) {
        // Fixed at the tab bar's hinted height, so only the tabs show.
        setFixedHeight(tabBar()->sizeHint().height());
        FUpDown->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    } else {
        // Clears both bounds that setFixedHeight set.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        FUpDown->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    }
}

QGroupBox* TMainRibbon::groupOf(QWidget* page, const TRibbonCommand& command)
{
    // Every row of a page naming the same group gets the same box; its caption comes from the
    // first such row.
    return AddGroup(page, Text(command.group), Text(command.groupCaption));
}

QGroupBox* TMainRibbon::AddGroup(QWidget* page, const QString& name, const QString& caption)
{
    QWidget* groups = GroupsOf(page);
    // Direct children only, so a widget with the same name deeper down is not mistaken for the
    // group.
    if (auto* group = groups->findChild<QGroupBox*>(name, Qt::FindDirectChildrenOnly))
        return group;
    auto* group = new QGroupBox(caption, groups);
    group->setObjectName(name);
    group->setAlignment(Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(2, 2, 2, 2);
    auto* pageLayout = static_cast<QHBoxLayout*>(groups->layout());
    // The cast and the index rely on the layout being a QHBoxLayout that ends in the stretch the
    // constructor added.
    pageLayout->insertWidget(pageLayout->count() - 1, group);  // before the stretch
    return group;
}

void TMainRibbon::addCommand(QWidget* page, const TRibbonCommand& command)
{
    QGroupBox* group = groupOf(page, command);
    // Captures the row by reference: the signal carries a pointer into the constant Commands
    // table, which is never modified.
    auto run = [this, &command] { emit commandTriggered(&command); };
    if (!command.menuItem) {
        auto* button = new QToolButton(group);
        button->setObjectName(Text(command.name));
        button->setText(Text(command.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setEnabled(command.open != nullptr);
        connect(button, &QToolButton::clicked, this, run);
        group->layout()->addWidget(button);
        return;
    }
    // Rows with the same caption in one group share one menu button, found by its derived name.
    auto* button = group->findChild<QToolButton*>(MenuButtonName(command), Qt::FindDirectChildrenOnly);
    if (!button) {
        button = new QToolButton(group);
        button->setObjectName(MenuButtonName(command));
        button->setText(Text(command.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        // Starts disabled; the first entry with an opener enables it below, so a menu whose
        // entries are all disabled leaves the button off.
        button->setEnabled(false);
        group->layout()->addWidget(button);
    }
    // Entries are appended in table order; the button's text comes from the row that created it.
    QAction* entry = button->menu()->addAction(Text(command.menuItem));
    // Named after the row, so the name FindRibbonCommand uses also finds the entry through
    // findChild.
    entry->setObjectName(Text(command.name));
    entry->setEnabled(command.open != nullptr);
    connect(entry, &QAction::triggered, this, run);
    if (command.open)
        button->setEnabled(true);
}
