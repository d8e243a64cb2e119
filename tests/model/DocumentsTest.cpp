/*
 * Checks the list of document templates against a database on each backend. Templates are added,
 * changed and deleted through TDocuments and saved, then read back either through a fresh
 * TDocuments or straight from the DOCUMENTS table. The tests cover the content blob, the four
 * margins, the MEMORISE flag with its NULL and other values, filtering by module type, and a table
 * created before the margin and MEMORISE columns existed.
 */
#include "model/Documents.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace DocumentsTestFile {

namespace {

// The helper reads a template's row directly, so values can be checked as they were written rather
// than as TDocuments reloads them.
class DocumentsTest : public SchoolDatabaseTest {
protected:
    // The stored MEMORISE and the margins of one template.
    QVariantList stored(int id)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT MEMORISE, MARGE_HAUT, MARGE_BAS, MARGE_GAUCHE, MARGE_DROITE "
                                 "FROM DOCUMENTS WHERE DOCUMENT_ID = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        QVariantList values;
        // A missing row gives an empty list, so any comparison with five values fails.
        if (q.next()) {
            // Every column, MEMORISE included, is read as a double, so the flag compares as 1.0 or
            // 0.0.
            for (int i = 0; i < 5; ++i)
                values.append(q.value(i).toDouble());
        }
        return values;
    }
};

// Makes an unsaved template with only a name and a module type; the caller hands it to
// TDocuments::Add.
TDocument* NewDocument(const QString& nom, int typeDoc)
{
    auto* document = new TDocument;
    document->Nom = nom;
    document->TypeDoc = typeDoc;
    return document;
}

TEST_P(DocumentsTest, SavedTemplatesReadBackWithTheirContentMarginsAndFlag)
{
    // Rich text with a merge field, accented text, and bytes that are no
    // text at all: the blob must come back byte for byte.
    const QByteArray html
        = QStringLiteral("<html><body><p>Chère famille de <a href=\"field:17\">Nom élève</a>"
                         "</p></body></html>")
              .toUtf8();
    // Eight bytes with embedded zeros, which any conversion through text would cut or alter.
    const QByteArray binary("\x00\xff\x01<p>\x00", 8);
    {
        TDocuments documents(dataModule());
        TDocument* lettre = NewDocument(QStringLiteral("Lettre d'absence"), 2);
        lettre->Content = html;
        lettre->Memorise = true;
        lettre->MargeHaut = 2.54F;
        lettre->MargeBas = 1.5F;
        lettre->MargeGauche = 3.32F;
        lettre->MargeDroite = 0.25F;
        documents.Add(lettre);
        TDocument* vide = NewDocument(QStringLiteral("Sans contenu"), 0);
        documents.Add(vide);
        TDocument* brut = NewDocument(QStringLiteral("Brut"), 4);
        brut->Content = binary;
        documents.Add(brut);
        ASSERT_NO_THROW(documents.Save());
        EXPECT_FALSE(documents.IsModified());
        EXPECT_GT(lettre->Id, 0);
        EXPECT_EQ(stored(lettre->Id), (QVariantList{1.0, 2.54, 1.5, 3.32, 0.25}));
        // A template with nothing set stores MEMORISE and every margin as 0.
        EXPECT_EQ(stored(vide->Id), (QVariantList{0.0, 0.0, 0.0, 0.0, 0.0}));
    }

    TDocuments documents(dataModule());
    ASSERT_EQ(documents.Total(), 3);
    // Listed by name: "Brut", "Lettre d'absence", "Sans contenu".
    const TDocument* lettre = documents.GetItem(1);
    EXPECT_EQ(lettre->Nom, QStringLiteral("Lettre d'absence"));
    EXPECT_EQ(lettre->TypeDoc, 2);
    EXPECT_TRUE(lettre->Memorise);
    EXPECT_EQ(lettre->GetContent(), html);
    EXPECT_FLOAT_EQ(lettre->MargeHaut, 2.54F);
    EXPECT_FLOAT_EQ(lettre->MargeBas, 1.5F);
    EXPECT_FLOAT_EQ(lettre->MargeGauche, 3.32F);
    EXPECT_FLOAT_EQ(lettre->MargeDroite, 0.25F);
    EXPECT_FALSE(documents.GetItem(2)->Memorise);
    EXPECT_TRUE(documents.GetItem(2)->GetContent().isEmpty());
    EXPECT_EQ(documents.GetItem(0)->GetContent(), binary);
}

TEST_P(DocumentsTest, OnlyMemoriseOneReadsAsMemorisedAndNullsReadEmpty)
{
    // MEMORISE 1 reads as true, while 2 and NULL both read as false.
    exec(
        QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, MEMORISE) VALUES (1, 'a', 1, 1)"));
    exec(
        QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, MEMORISE) VALUES (2, 'b', 1, 2)"));
    exec(QStringLiteral(
        "INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, MEMORISE) VALUES (3, 'c', 1, NULL)"));
    TDocuments documents(dataModule());
    ASSERT_EQ(documents.Total(), 3);
    EXPECT_TRUE(documents.GetItem(0)->Memorise);
    EXPECT_FALSE(documents.GetItem(1)->Memorise);
    EXPECT_FALSE(documents.GetItem(2)->Memorise);
    // A NULL margin reads as 0; a NULL template is empty.
    EXPECT_EQ(documents.GetItem(2)->MargeHaut, 0.0F);
    EXPECT_EQ(documents.GetItem(2)->MargeDroite, 0.0F);
    EXPECT_TRUE(documents.GetItem(2)->GetContent().isEmpty());
}

TEST_P(DocumentsTest, ChangesAndDeletionsReachTheTable)
{
    exec(
        QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, MEMORISE) VALUES (1, 'a', 1, 1)"));
    exec(
        QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, MEMORISE) VALUES (2, 'b', 1, 1)"));
    {
        TDocuments documents(dataModule());
        documents.GetItem(0)->Nom = QStringLiteral("renommé");
        documents.GetItem(0)->Memorise = false;
        // The changed template is handed to Add again before the save, which is expected to store
        // the new name and the cleared flag.
        documents.Add(documents.GetItem(0));
        // Deleting the stored template "b" must remove its row once the list is saved.
        documents.Delete(documents.GetItem(1));
        // Never saved: taken out and freed at once, nothing to write.
        TDocument* brouillon = NewDocument(QStringLiteral("brouillon"), 3);
        documents.Add(brouillon);
        documents.Delete(brouillon);
        EXPECT_EQ(documents.Total(), 1);
        ASSERT_NO_THROW(documents.Save());
    }
    TDocuments documents(dataModule());
    ASSERT_EQ(documents.Total(), 1);
    EXPECT_EQ(documents.GetItem(0)->Nom, QStringLiteral("renommé"));
    EXPECT_FALSE(documents.GetItem(0)->Memorise);
    // The cleared flag is stored as 0.
    EXPECT_EQ(stored(1).value(0).toInt(), 0);
}

TEST_P(DocumentsTest, FillByTypeListsOneModuleInCollectionOrder)
{
    // Listed by name, in French order: "absence A" before "Absence B".
    const char* rows[][3] = {{"1", "Inscription A", "1"}, {"2", "Absence B", "2"}, {"3", "Sans module", "0"},
        {"4", "absence A", "2"}};
    for (const auto& row : rows) {
        exec(QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (%1, '%2', %3)")
                 .arg(QLatin1String(row[0]), QLatin1String(row[1]), QLatin1String(row[2])));
    }
    TDocuments documents(dataModule());
    // The list starts with a stale item, which FillByType must clear before filling.
    TItemList list = {{QStringLiteral("ancien"), nullptr}};
    // Type 2 matches "Absence B" and "absence A", listed in collection order, where name order
    // puts "absence A" first; each item points at its document.
    documents.FillByType(2, list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).Text, QStringLiteral("absence A"));
    EXPECT_EQ(list.at(0).Object, documents.GetItem(0));
    EXPECT_EQ(list.at(1).Text, QStringLiteral("Absence B"));
    EXPECT_EQ(list.at(1).Object, documents.GetItem(1));

    documents.FillByType(0, list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).Text, QStringLiteral("Sans module"));

    // No template has type 3, so the list ends up empty.
    documents.FillByType(3, list);
    EXPECT_TRUE(list.isEmpty());
}

ORVO_INSTANTIATE_BACKENDS(DocumentsTest);

// A database from before the margins: the templates load with the default
// page margins.
class OlderDocumentsTest : public BackendTest { };

TEST_P(OlderDocumentsTest, MissingMarginColumnsGiveTheDefaultMargins)
{
    // A skipped backend or a failed setup ends the test here, before any SQL runs.
    if (IsSkipped() || HasFatalFailure())
        return;
    // The fixture provides no DOCUMENTS table, so the test creates one without the MEMORISE and
    // margin columns.
    exec(QStringLiteral("CREATE TABLE DOCUMENTS (DOCUMENT_ID INTEGER NOT NULL PRIMARY KEY, "
                        "NOM VARCHAR(200) NOT NULL, TYPE_DOC INTEGER NOT NULL, IMAGE_DOC BYTEA)"));
    exec(QStringLiteral("INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (1, 'ancien', 3)"));
    TDocuments documents(dataModule());
    ASSERT_EQ(documents.Total(), 1);
    const TDocument* document = documents.GetItem(0);
    EXPECT_FALSE(document->Memorise);
    // The missing columns load as 2.54 for the top and bottom margins and 3.32 for the left and
    // right ones.
    EXPECT_FLOAT_EQ(document->MargeHaut, 2.54F);
    EXPECT_FLOAT_EQ(document->MargeBas, 2.54F);
    EXPECT_FLOAT_EQ(document->MargeGauche, 3.32F);
    EXPECT_FLOAT_EQ(document->MargeDroite, 3.32F);
}

// Runs the older-table test on each backend as well.
ORVO_INSTANTIATE_BACKENDS(OlderDocumentsTest);

}  // namespace

}  // namespace DocumentsTestFile
