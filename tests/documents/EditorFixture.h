/*
 * Sets up the template editor over the merge school's database for each test. SetUp builds the
 * parameter, document and code models from the data module, fixes the page margins in GlobalParams
 * and points CurrentEcole at the school. Only then does it build and show the editor, which takes
 * these objects at construction. TearDown destroys the editor before clearing CurrentEcole and the
 * database. Helpers drive the editor as a user does: dispatched messages, key clicks and menu
 * actions, with each file choice scripted on dialogs before the action that asks for it.
 */
#pragma once

// The template editor on the merge school: an editor shown on its own, its
// templates, codes and settings read from the database, the dialogs
// scripted, and files in a temporary folder.

#include "MergeFixture.h"
#include "ScriptedDialogs.h"
#include "core/Messages.h"
#include "documents/FieldTreeCombo.h"
#include "documents/FrmEditeur.h"
#include "documents/PageEdit.h"
#include "model/CodesDocuments.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Parametres.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline const QStringList EditorGroups = {QStringLiteral("grpPressePapier"), QStringLiteral("grpPolice"),
    QStringLiteral("grpTableau"), QStringLiteral("grpRechercher"), QStringLiteral("grpChamps"),
    QStringLiteral("grpDocuments"), QStringLiteral("grpParagraphe"), QStringLiteral("grpMiseEnPage")};

class EditorDatabaseTest : public MergeDatabaseTest {
protected:
    void SetUp() override
    {
        MergeDatabaseTest::SetUp();
        // The base may skip or fail without a usable database; nothing else is set up then.
        if (IsSkipped() || HasFatalFailure())
            return;
        parametres = std::make_unique<TParametres>(dataModule());
        documents = std::make_unique<TDocuments>(dataModule());
        codes = std::make_unique<TCodesDocuments>(dataModule(), 1);
        GlobalParams.MargeHaut = 2.54f;
        GlobalParams.MargeBas = 2.0f;
        GlobalParams.MargeGauche = 3.32f;
        GlobalParams.MargeDroite = 1.0f;
        CurrentEcole = &ecole();
        ASSERT_TRUE(dir.isValid());
        makeEditor();
    }

    void TearDown() override
    {
        // The editor goes first, while the models and school it was built on still exist.
        editor.reset();
        CurrentEcole = nullptr;
        MergeDatabaseTest::TearDown();
    }

    void makeEditor()
    {
        // Built on the current documents object, so a test that replaces documents calls
        // makeEditor again.
        editor = std::make_unique<TFrmEditeur>(*documents, *codes, *parametres, GlobalParams);
        editor->resize(1000, 800);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        // Key clicks reach the page only once the window is active and exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    TPageEdit& page() const { return *editor->WPRichText1; }
    void send(int message) { editor->Dispatch(message); }
    void type(const QString& text) { QTest::keyClicks(&page(), text); }
    void key(Qt::Key k, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&page(), k);
    }
    void insertField(int id) { editor->cmbCode->Choose(editor->cmbCode->NodeOf(id)); }
    QStringList shownGroups() const
    {
        QStringList shown;
        for (const QString& group : EditorGroups)
            if (editor->GroupShown(group))
                shown << group;
        return shown;
    }
    // Saves a new template with that name and text.
    TDocument* saveNew(const QString& name, const QString& text)
    {
        send(WM_ORVO_NEW);
        editor->edNomDoc->setText(name);
        type(text);
        send(WM_ORVO_SAVE);
        return editor->CurrentDocument();
    }
    // Returns the first action of the report menu with exactly that caption, or null.
    QAction* menuItem(const QString& caption) const
    {
        for (QAction* item : editor->popRapport->actions())
            if (item->text() == caption)
                return item;
        return nullptr;
    }
    int storedCount()
    {
        return SchoolFixture::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM DOCUMENTS")).toInt();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray exportTo(const QString& name)
    {
        // The file is chosen before the export asks for it. Returns the file's bytes, which are
        // empty, with a recorded failure, if it was not written.
        dialogs.chooseNextFile(path(name));
        editor->mnuExporter->trigger();
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void importFrom(const QString& name)
    {
        dialogs.chooseNextFile(path(name));
        editor->mnuImporter->trigger();
    }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TParametres> parametres;
    std::unique_ptr<TDocuments> documents;
    std::unique_ptr<TCodesDocuments> codes;
    std::unique_ptr<TFrmEditeur> editor;
};
