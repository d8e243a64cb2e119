#include "documents/ReportExport.h"

#include "core/Dialogs.h"
#include "documents/ReportOutput.h"
#include "widgets/FileOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

namespace {

// Excel holds at most this many characters in a cell.
constexpr qsizetype MaxCellLength = 32767;

QString Why(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("le disque est plein");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("le dossier n'accepte pas l'écriture");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("le dossier n'existe pas");
    default:
        return QStringLiteral("l'écriture a échoué");
    }
}

QString CannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Impossible d'écrire le fichier « %1 » : %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Writes the workbook at `path` (which it replaces); errno says why it
// failed.
bool WriteWorkbook(const TReportOutput& output, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(name.constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Feuil1");
    const auto write = [sheet](int row, int column, const QString& text) {
        const QByteArray utf8 = text.left(MaxCellLength).toUtf8();
        worksheet_write_string(
            sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), utf8.constData(), nullptr);
    };
    if (sheet) {
        for (int column = 0; column < output.ColumnCount(); ++column)
            write(0, column, output.Captions.at(column));
        for (int row = 0; row < output.Rows.size(); ++row) {
            const QStringList& cells = output.Rows.at(row);
            for (int column = 0; column < cells.size(); ++column)
                write(row + 1, column, cells.at(column));
        }
    }
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    return sheet && closed == LXW_NO_ERROR;
}

// The workstation's temporary folder. QDir::tempPath() answers an empty
// path when TMPDIR names a folder that does not exist, which QDir takes
// for the folder the program was started from: the system's own folder
// then, as the C library does.
QString TemporaryFolder()
{
    const QString configured = QDir::tempPath();
    if (!configured.isEmpty())
        return configured;
    const QString system = QStringLiteral("/tmp");
    return QFileInfo(system).isDir() ? system : QString();
}

}  // namespace

bool WriteReportXlsx(const TReportOutput& output, const QString& path, QString* reason)
{
    const QFileInfo target(path);
    // A new name beside the target, so that the rename below replaces the
    // former file in one step.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open()) {
        if (reason)
            *reason = CannotWrite(path, Why(errno ? errno : EACCES));
        return false;
    }
    temporary.close();
    // The workbook is created afresh under that name, with the usual
    // permissions rather than those of a private temporary file.
    QFile::remove(temporary.fileName());
    if (!WriteWorkbook(output, temporary.fileName())) {
        if (reason)
            *reason = CannotWrite(path, Why(errno));
        return false;
    }
    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) {
        if (reason)
            *reason = CannotWrite(path, Why(errno));
        return false;
    }
    // Renamed: nothing left to remove.
    temporary.setAutoRemove(false);
    return true;
}

bool ExportReportToFile(const TReportOutput& output)
{
    FileDialogOptions options;
    options.caption = QStringLiteral("Exportation vers un Fichier");
    options.filter = QStringLiteral("Classeur Excel (*.xlsx)");
    options.defaultSuffix = QStringLiteral("xlsx");
    const QString path = Dialogs().saveFileName(options);
    if (path.isEmpty())
        return false;
    QString reason;
    if (WriteReportXlsx(output, path, &reason))
        return true;
    // The reason names the file: shown as it is, never as markup.
    ShowTaskDialog(TaskDialogIcon::Error, QString(), reason.toHtmlEscaped());
    return false;
}

TExportFolder::~TExportFolder() = default;

QString TExportFolder::Path()
{
    if (!FDir) {
        const QString temporary = TemporaryFolder();
        if (temporary.isEmpty())
            return {};
        FDir = std::make_unique<QTemporaryDir>(QDir(temporary).filePath(QStringLiteral("ORVO-XXXXXX")));
    }
    return FDir->isValid() ? FDir->path() : QString();
}

TExportFolder& SessionExportFolder()
{
    static TExportFolder folder;
    return folder;
}

bool ExportReportToExcel(const TReportOutput& output, TFileOpener& opener, TExportFolder& folder)
{
    // A private file (0600) in a private folder: the spreadsheet program
    // reads it, no other account of the workstation can. The file stays for
    // the program, which the user leaves with the workbook unsaved; the
    // folder takes it away.
    const QString where = folder.Path();
    QTemporaryFile file(
        QDir(where.isEmpty() ? TemporaryFolder() : where).filePath(QStringLiteral("Rapport-XXXXXX.xlsx")));
    file.setAutoRemove(false);
    if (where.isEmpty() || !file.open()) {
        ShowTaskDialog(TaskDialogIcon::Error, QString(),
            CannotWrite(file.fileTemplate(), Why(errno ? errno : EACCES)).toHtmlEscaped());
        return false;
    }
    const QString path = file.fileName();
    file.close();
    // Written into the file just made, which keeps its private permissions.
    if (!WriteWorkbook(output, path)) {
        const int error = errno;
        QFile::remove(path);
        ShowTaskDialog(TaskDialogIcon::Error, QString(), CannotWrite(path, Why(error)).toHtmlEscaped());
        return false;
    }
    if (opener.Open(path))
        return true;
    // No program took it: the user may keep it where he can find it.
    QFile::remove(path);
    if (ShowConfirmation(QStringLiteral("Aucun tableur n'a pu ouvrir le classeur. Souhaitez-vous "
                                        "l'enregistrer dans un dossier de votre choix ?"))
        != mrCustom1)
        return false;
    return ExportReportToFile(output);
}
