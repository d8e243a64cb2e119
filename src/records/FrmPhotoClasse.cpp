/*
 * Shows the current class as a wall of photo frames in a vertical scroll box, and answers print
 * requests with the photo album. WMClasseChanged drives Rebuild, which collects the pupils, reads
 * their photos in one statement, creates one TCadrePhoto per pupil and places the frames through
 * AlbumFramePositions. LayoutFrames runs again whenever the viewport is resized. Rebuild pumps the
 * event loop, so FBuilding blocks re-entry, FChangedWhileBuilding asks for one more pass, and a
 * QPointer detects a form destroyed meanwhile. WMPrint sends the titles through the print
 * protocol, and WMPrintReply builds and shows a TPhotoAlbum.
 */
#include "records/FrmPhotoClasse.h"

#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ElevePhotos.h"
#include "model/Globals.h"
#include "records/AlbumPrinting.h"
#include "records/CadrePhoto.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// FrameGap separates the frames of a row and is also the left margin; RowGap separates rows, and
// no gap is left above the first row.
constexpr int FrameGap = 18;
constexpr int RowGap = 20;

}  // namespace

QList<QPoint> AlbumFramePositions(int count, int boxWidth, QSize frameSize)
{
    QList<QPoint> positions;
    int row = 0;
    int first = 0;  // the index of the row's first frame
    for (int i = 0; i < count; ++i) {
        // The k-th frame of a row starts at 18 + k × (106 + 18), that is 18, 142, 266, 390 and so
        // on.
        int left = (i - first) * (frameSize.width() + FrameGap) + FrameGap;
        // In a box 500 wide, the fourth frame, at 390, ends at 496 and fits; the fifth, at 514,
        // would end at 620, so it opens row 1 at y = 177. Because of i > first, each row always
        // gets at least one frame, even in a box narrower than a frame.
        if (left + frameSize.width() > boxWidth && i > first) {
            ++row;
            left = FrameGap;
            first = i;
        }
        positions.append(QPoint(left, row * (frameSize.height() + RowGap)));
    }
    return positions;
}

TFrmPhotoClasse::TFrmPhotoClasse(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmPhotoClasse"));
    DeclareMessages({WM_ORVO_CLASSE_CHANGED, WM_ORVO_ELEVE_CHANGED, WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Création de l'album de photos en cours ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->hide();
    layout->addWidget(Label1);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // LayoutFrames sizes the wall, not the scroll area; with the horizontal bar off, the wall only
    // scrolls vertically.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FWall = new QWidget;
    FWall->setObjectName(QStringLiteral("Wall"));
    ScrollBox1->setWidget(FWall);
    // Watching the viewport's resizes lets the wall reflow to the visible width.
    ScrollBox1->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);
}

TFrmPhotoClasse::~TFrmPhotoClasse()
{
    AlbumEleves.clear();
}

QList<TCadrePhoto*> TFrmPhotoClasse::Frames() const
{
    return FFrames;
}

void TFrmPhotoClasse::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // The titles follow the language in force each time the form is shown.
    FTitles = AlbumTitles(GlobalParams.Langue);
}

bool TFrmPhotoClasse::eventFilter(QObject* watched, QEvent* event)
{
    // The wall follows the box's width, with the same rule.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize && !FBuilding)
        LayoutFrames();
    return TOrvoForm::eventFilter(watched, event);
}

void TFrmPhotoClasse::WMClasseChanged()
{
    // A change that arrives during Rebuild's event pumping is only noted here; the loop of the
    // outer call picks it up.
    if (FBuilding) {
        // Shown once the build under way ends.
        FChangedWhileBuilding = true;
        return;
    }
    // Repeats for as long as changes arrived during the last build; each pass reads whatever class
    // is current then.
    do {
        FChangedWhileBuilding = false;
        // With no current class, the wall keeps whatever it showed before.
        if (!CurrentClasse)
            return;
        // Nothing is done when the wall already shows this class with the same choice about pupils
        // who left; FBuildCount > 0 makes the very first call always build.
        if (FBuildCount > 0 && CurrentClasse == FShownClasse && ShowElevesRadies == FShownRadies)
            return;
        // false means the form was destroyed, so no member may be touched after it.
        if (!Rebuild())
            return;
    } while (FChangedWhileBuilding);
}

bool TFrmPhotoClasse::Rebuild()
{
    // Events pumped below may destroy the form; alive then becomes null.
    const QPointer<TFrmPhotoClasse> alive(this);
    // The class and the flag are taken once, so a change during the build cannot mix two states;
    // these values are also what gets recorded as shown.
    TClasse* classe = CurrentClasse;
    const bool radies = ShowElevesRadies;
    FBuilding = true;
    // The guard touches the member only if the form still exists when the function returns.
    const auto done = qScopeGuard([this, alive] {
        if (alive)
            FBuilding = false;
    });

    AlbumEleves.clear();
    for (int i = 0; i < classe->EleveCount(); ++i) {
        TEleve* eleve = classe->GetEleve(i);
        // Pupils who left are kept only if ShowElevesRadies was set when the build began.
        if (radies || !eleve->IsSorti())
            AlbumEleves.append(eleve);
    }

    Label1->show();
    ScrollBox1->hide();
    // Lets the progress label paint before the slow read. User input is held back, but other
    // events, including these messages and the form's destruction, may run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!alive)
        return false;

    // Deleting each old frame also removes it from the wall, its parent.
    while (!FFrames.isEmpty())
        delete FFrames.takeLast();
    // The class's photos in one statement; each pupil's decoded alone, so
    // that one photo that is not a picture leaves only its frame empty.
    const QHash<int, QByteArray> stored = classe->Owner()
        ? ReadElevePhotos(classe->Owner()->DataModule(), AlbumEleves)
        : QHash<int, QByteArray>();
    for (TEleve* eleve : std::as_const(AlbumEleves)) {
        auto* cadre = new TCadrePhoto(FWall);
        cadre->Eleve = eleve;
        QImage photo;
        // A missing id gives empty bytes, so a pupil without a stored photo, or with bytes that do
        // not decode, keeps an empty image.
        if (DecodeElevePhoto(stored.value(eleve->Id), photo, cadre->Image->size()))
            cadre->SetPhoto(photo);
        cadre->SetCaption(eleve->NOM);
        cadre->SetCaption2(eleve->PRENOM);
        cadre->show();
        FFrames.append(cadre);
    }
    LayoutFrames();

    Label1->hide();
    ScrollBox1->show();
    FShownClasse = classe;
    FShownRadies = radies;
    // A count above zero marks the wall as built, for the check in WMClasseChanged.
    ++FBuildCount;
    // The second pump lets the new wall paint; changes during it still set FChangedWhileBuilding,
    // because FBuilding stays true until the guard runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return alive;
}

void TFrmPhotoClasse::LayoutFrames()
{
    const int width = ScrollBox1->viewport()->width();
    const QSize frameSize(TCadrePhoto::FrameWidth, TCadrePhoto::FrameHeight);
    const QList<QPoint> positions = AlbumFramePositions(int(FFrames.size()), width, frameSize);
    int bottom = 0;
    for (qsizetype i = 0; i < FFrames.size(); ++i) {
        FFrames.at(i)->move(positions.at(i));
        // bottom is the lower edge of the last row; with two rows it is 177 + 157 = 334, and with
        // no frames the wall gets height 0.
        bottom = qMax(bottom, positions.at(i).y() + frameSize.height());
    }
    FWall->resize(width, bottom);
}

void TFrmPhotoClasse::WMPrint()
{
    // Covers printing before the form was ever shown.
    if (FTitles.isEmpty())
        FTitles = AlbumTitles(GlobalParams.Langue);
    TPrintRequest request;
    request.AskWho = 1;
    // Points at the member, whose index is what the reply's ReportIndex later selects.
    request.Reports = &FTitles;
    request.AskDates = 0;
    request.Requester = this;
    BroadcastRecord(request);
}

void TFrmPhotoClasse::WMPrintReply(const TPrintReply& reply)
{
    if (!CurrentEcole)
        return;
    const QList<TEleve*> eleves = AlbumPupilsToPrint(reply);
    if (eleves.isEmpty()) {
        ShowInformation(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    const TAlbumGrouping grouping
        = reply.ReportIndex == 1 ? TAlbumGrouping::ParAnnee : TAlbumGrouping::ParClasse;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // value() gives an empty title for an index out of range. The album is declared after the
    // cursor guard, so it is destroyed before the cursor is restored.
    TPhotoAlbum album(*CurrentEcole, eleves, grouping, FTitles.value(reply.ReportIndex), this);
    album.Show();
}
