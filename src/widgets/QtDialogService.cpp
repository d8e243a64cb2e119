/*
 * Implements the dialog service with Qt dialogs, each parented to the active window and run
 * modally with exec(). Open, save and folder requests share AskFileName, which opens Qt's
 * non-native file dialog in the folder StartFolder picks and records where the choice was made in
 * m_lastFolder for the next request. Message and question boxes show plain text with long words
 * made breakable and French button captions, and questionBox turns Qt's buttons into the service's
 * mr codes.
 */
#include "widgets/QtDialogService.h"

#include "widgets/DialogMessage.h"
#include "widgets/InputDialog.h"
#include "widgets/TaskDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {
QWidget* DialogParent()
{
    // Null when no window of the program is active; the dialog is then a top-level window of its
    // own.
    return QApplication::activeWindow();
}

// Qt's file list writes dates and sizes in the workstation's locale
// (QLocale::system()); these take the program's (the default locale).
class ProgramLocaleFiles final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display texts of a file system model are rewritten. Other roles, invalid indexes
    // and other source models pass through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        // Column 1 is the size. A folder keeps Qt's text, and a file gets its byte count in the
        // program locale's units and separators.
        case 1:
            return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                        : QLocale().formattedDataSize(files->size(source));
        // Column 3 is the modification date, in the short format of the program locale.
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// The folder a dialog opens in: the one the page asks for, else the last
// one used, else the home folder; never the folder the program was started
// from, which is Qt's choice for none.
QString StartFolder(const QString& asked, const QString& lastFolder)
{
    // The asked folder is used even if it does not exist.
    if (!asked.isEmpty())
        return asked;
    // A last folder deleted since it was recorded falls through to the home folder.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    return QDir::homePath();
}

QString AskFileName(const FileDialogOptions& options, QFileDialog::AcceptMode mode,
    QFileDialog::FileMode fileMode, QString& lastFolder)
{
    QFileDialog dialog(
        DialogParent(), options.caption, StartFolder(options.directory, lastFolder), options.filter);
    // Qt's own dialog, whose texts and dates follow the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog owns the proxy, so the proxy is freed with it.
    dialog.setProxyModel(new ProgramLocaleFiles(&dialog));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    // Only a folder choice hides files.
    dialog.setOption(QFileDialog::ShowDirsOnly, fileMode == QFileDialog::Directory);
    // Appended by Qt when the typed name has no suffix.
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string when nothing was selected, and the last folder is then kept.
    const QString chosen = dialog.selectedFiles().value(0);
    if (!chosen.isEmpty())
        lastFolder = fileMode == QFileDialog::Directory ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}
}  // namespace

int QtDialogService::taskDialog(const TaskDialogOptions& options)
{
    TaskDialog dialog(options, DialogParent());
    return dialog.exec();
}

std::optional<QString> QtDialogService::inputDialog(const InputDialogOptions& options)
{
    InputDialog dialog(options, DialogParent());
    // The exec() result is not needed here, because answer() reads it from the dialog.
    dialog.exec();
    return dialog.answer();
}

void QtDialogService::messageBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString(),
        QMessageBox::Ok, DialogParent());
    // Plain text, so a message containing markup characters shows literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(WithBreakableWords(text, box.fontMetrics(), MessageWordMaximumWidth));
    box.exec();
}

int QtDialogService::questionBox(const QString& text, QuestionButtons buttons)
{
    QMessageBox::StandardButtons standard = QMessageBox::Yes | QMessageBox::No;
    // The Cancel button exists only for YesNoCancel, and the box.button(Cancel) call below depends
    // on that.
    if (buttons == QuestionButtons::YesNoCancel)
        standard |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), QString(), standard,
        DialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(WithBreakableWords(text, box.fontMetrics(), MessageWordMaximumWidth));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    if (buttons == QuestionButtons::YesNoCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    // Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    // Escape answers Cancel when there is one, else No (QMessageBox's choice).
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    // Reached by the Cancel button.
    default:
        return mrCancel;
    }
}

QString QtDialogService::openFileName(const FileDialogOptions& options)
{
    // Only an existing file can be chosen.
    return AskFileName(options, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, m_lastFolder);
}

QString QtDialogService::saveFileName(const FileDialogOptions& options)
{
    // A save dialog asks before replacing an existing file.
    return AskFileName(options, QFileDialog::AcceptSave, QFileDialog::AnyFile, m_lastFolder);
}

QString QtDialogService::directoryName(const FileDialogOptions& options)
{
    // Only a folder can be chosen, and it becomes the last folder itself.
    return AskFileName(options, QFileDialog::AcceptOpen, QFileDialog::Directory, m_lastFolder);
}
