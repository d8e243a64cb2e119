/*
 * The technical page: one button runs the database upgrade and reports the statements that failed,
 * the other saves the database to a file chosen by the user, and only on the server's machine. The
 * backup runs through TDatabaseBackup while a cancellable progress dialog is up, and its Finished
 * signal reports the outcome. A Shift+right press on the upgrade button opens an editor for one
 * numbered parameter, which is saved at once. The data module and parameters are given to the
 * constructor, or taken from the global Parametres.
 */
#include "settings/FrmTechnique.h"

#include "core/DataModule.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseUpgrade.h"
#include "core/Dialogs.h"
#include "model/Parametres.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Failures listed in the detail of the upgrade's message; the count says
// how many there are in all.
constexpr int kListedFailures = 10;

// The minimum width is the caption's size hint plus 40, and the height is at least 64: a hint 200
// wide gives 240 by 64.
QPushButton* LargeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(button->sizeHint().width() + 40, 64);
    return button;
}
}  // namespace

// Takes the data module and the parameters from the global Parametres; the other constructor lets
// the caller supply both.
TFrmTechnique::TFrmTechnique(QWidget* parent)
    : TFrmTechnique(Parametres->DataModule(), *Parametres, parent)
{
}

TFrmTechnique::TFrmTechnique(TDataModule1& dataModule, TParametres& parametres, QWidget* parent)
    : TOrvoForm(parent)
    , FDataModule(dataModule)
    , FParametres(parametres)
{
    setObjectName(QStringLiteral("FrmTechnique"));
    btnEtape1
        = LargeButton(QStringLiteral("btnEtape1"), QStringLiteral("Mise à jour de la base de données"), this);
    AdvGlowButton2 = LargeButton(
        QStringLiteral("AdvGlowButton2"), QStringLiteral("Sauvegarde de la base de données"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(btnEtape1);
    row->addWidget(AdvGlowButton2);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();

    connect(btnEtape1, &QPushButton::clicked, this, &TFrmTechnique::btnEtape1Click);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TFrmTechnique::AdvGlowButton2Click);
    // The filter sees the button's presses before the button does, so eventFilter can take the
    // Shift+right press for itself.
    btnEtape1->installEventFilter(this);
}

bool TFrmTechnique::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == btnEtape1 && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is consumed by answering true, so the button never receives it; any other
        // event goes on to the base class.
        if (mouse->button() == Qt::RightButton && mouse->modifiers().testFlag(Qt::ShiftModifier)) {
            EditParametre();
            return true;
        }
    }
    return TOrvoForm::eventFilter(watched, event);
}

void TFrmTechnique::btnEtape1Click()
{
    const QList<ScriptFailure> failures = UpgradeDatabase(FDataModule);
    if (failures.isEmpty()) {
        ShowInformation(QStringLiteral("La mise à jour de la base de données est terminée."));
        return;
    }
    QStringList lines;
    // The detail lists at most kListedFailures failures: with 13 failures it lists 10, then adds
    // "... et 3 autre(s).", while the main text gives 13.
    for (qsizetype i = 0; i < failures.size() && i < kListedFailures; ++i)
        lines.append(DescribeScriptFailure(failures.at(i)));
    if (failures.size() > kListedFailures)
        lines.append(QStringLiteral("... et %1 autre(s).").arg(failures.size() - kListedFailures));
    ShowTaskDialog(TaskDialogIcon::Warning, QStringLiteral("Mise à jour de la base de données"),
        QStringLiteral("La mise à jour de la base de données est incomplète : %1 instruction(s) ont échoué. "
                       "Les autres ont été exécutées ; une nouvelle mise à jour complétera ce qui peut "
                       "l'être.")
            .arg(failures.size()),
        {QStringLiteral("Ok")}, {}, lines.join(QLatin1Char('\n')));
}

void TFrmTechnique::AdvGlowButton2Click()
{
    // Only on the server's machine, where the backup is written.
    const QString server = FDataModule.GetServerMachineName();
    if (FDataModule.GetHostName() != server) {
        ShowInformation(QStringLiteral("Cette opération ne peut être effectuée qu'à partir de votre serveur "
                                       "ORVO.\r\nVeuillez exécuter le programme sur la machine ")
            + server + QStringLiteral("."));
        return;
    }
    FileDialogOptions options;
    options.caption = QStringLiteral("Sauvegarde de la base de données");
    options.filter = QStringLiteral("Orvo backup file (*.orvo)");
    options.defaultSuffix = QStringLiteral("orvo");
    const QString path = Dialogs().saveFileName(options);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    auto* backup = new TDatabaseBackup(FDataModule, FPgDump, this);
    // Shown while pg_dump works, for as long as another workstation's lock
    // may hold it: the program goes on painting, and the user may stop it.
    auto* progress = new QProgressDialog(QStringLiteral("Sauvegarde de la base de données en cours..."),
        QStringLiteral("Annuler"), 0, 0, this);
    progress->setObjectName(QStringLiteral("BackupProgress"));
    progress->setWindowTitle(QStringLiteral("Sauvegarde de la base de données"));
    progress->setWindowModality(Qt::ApplicationModal);
    connect(progress, &QProgressDialog::canceled, backup, &TDatabaseBackup::Cancel);
    // The progress dialog is deleted outright, but the backup only through deleteLater, because
    // this lambda runs from the backup's own signal.
    connect(backup, &TDatabaseBackup::Finished, this, [backup, progress](const BackupOutcome& outcome) {
        // Gone before the message, and before its timer could show it.
        delete progress;
        backup->deleteLater();
        // A cancelled backup reports nothing.
        if (outcome.cancelled)
            return;
        if (outcome.done)
            ShowInformation(outcome.message);
        else
            ShowTaskDialog(TaskDialogIcon::Error, QStringLiteral("Sauvegarde de la base de données"),
                outcome.message, {QStringLiteral("Ok")}, {}, outcome.detail);
    });
    backup->Start(path);
    // The dialog is shown only if the backup is still running after Start returns.
    if (backup->Running())
        progress->show();
}

void TFrmTechnique::EditParametre()
{
    int id = 0;
    QString footer;
    // Asks again until the answer, once trimmed, is an integer or the dialog is cancelled: " 12 "
    // gives 12, while "abc" sets the footer that explains the rule and asks once more.
    for (;;) {
        const std::optional<QString> answer
            = ShowInputDialog(QString(), QStringLiteral("Paramètre"), QString(), QString(), footer);
        if (!answer)
            return;
        bool ok = false;
        id = answer->trimmed().toInt(&ok);
        if (ok)
            break;
        footer = QStringLiteral("Le numéro du paramètre est un nombre entier.");
    }
    TParametre* parametre = FParametres.Find(id);
    // A parameter for which IsVide answers true is left alone.
    if (parametre->IsVide())
        return;
    // The prompt shows the parameter's current VALEUR so that the user can see what will be
    // replaced.
    const std::optional<QString> value = ShowInputDialog(
        QString(), QStringLiteral("Valeur actuelle : ") + parametre->VALEUR, QString(), QString(), QString());
    if (!value)
        return;
    // The new value is set and then saved straight away, with no separate confirmation.
    FParametres.SetValue(id, *value);
    FParametres.Save();
}
