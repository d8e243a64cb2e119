#include "model/Documents.h"

#include "core/FrenchCollation.h"

#include <QMetaType>

#include <cmath>

namespace {

// The page margins of a template that predates them, in cm.
constexpr float DefaultMargeVerticale = 2.54F;
constexpr float DefaultMargeHorizontale = 3.32F;

// An older database may lack a margin column: that margin takes its
// default. A NULL margin reads as 0.
float ReadMarge(const TRowReader& row, const QString& column, float fallback)
{
    if (!row.Has(column))
        return fallback;
    return static_cast<float>(row.Float(column));
}

// The columns are numeric(5,2): bind the value the column will hold, so
// that both databases store and give back the same number.
QVariant MargeValue(float marge)
{
    return std::round(static_cast<double>(marge) * 100.0) / 100.0;
}

}  // namespace

TDocuments::TDocuments(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TDocuments::BuildQuery()
{
    TableName = QStringLiteral("DOCUMENTS");
    KeyField = QStringLiteral("DOCUMENT_ID");
    CounterName = QStringLiteral("DOCUMENT");
    // The pages list the templates by name; the key settles equal names.
    OrderBy = QStringLiteral("NOM %1, DOCUMENT_ID").arg(FrenchCollate());
}

TBaseObject* TDocuments::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* document = record ? static_cast<TDocument*>(record) : new TDocument;
    document->Id = row.Int(QStringLiteral("DOCUMENT_ID"));
    document->Nom = row.Str(QStringLiteral("NOM"));
    // MEMORISE came with the margins: an older database has none.
    document->Memorise
        = row.Has(QStringLiteral("MEMORISE")) && row.Str(QStringLiteral("MEMORISE")) == QLatin1String("1");
    document->TypeDoc = row.Int(QStringLiteral("TYPE_DOC"));
    if (!row.IsNull(QStringLiteral("IMAGE_DOC")))
        document->Content = row.Bytes(QStringLiteral("IMAGE_DOC"));
    document->MargeHaut = ReadMarge(row, QStringLiteral("MARGE_HAUT"), DefaultMargeVerticale);
    document->MargeBas = ReadMarge(row, QStringLiteral("MARGE_BAS"), DefaultMargeVerticale);
    document->MargeGauche = ReadMarge(row, QStringLiteral("MARGE_GAUCHE"), DefaultMargeHorizontale);
    document->MargeDroite = ReadMarge(row, QStringLiteral("MARGE_DROITE"), DefaultMargeHorizontale);
    return document;
}

void TDocuments::WriteItem(int index, TRowWriter& row)
{
    const TDocument* document = GetItem(index);
    row.Set(QStringLiteral("NOM"), document->Nom);
    row.Set(QStringLiteral("TYPE_DOC"), document->TypeDoc);
    row.Set(QStringLiteral("MEMORISE"), document->Memorise ? 1 : 0);
    row.Set(QStringLiteral("IMAGE_DOC"),
        document->Content.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                    : QVariant(document->Content));
    row.Set(QStringLiteral("MARGE_HAUT"), MargeValue(document->MargeHaut));
    row.Set(QStringLiteral("MARGE_BAS"), MargeValue(document->MargeBas));
    row.Set(QStringLiteral("MARGE_GAUCHE"), MargeValue(document->MargeGauche));
    row.Set(QStringLiteral("MARGE_DROITE"), MargeValue(document->MargeDroite));
}

void TDocuments::Add(TDocument* document)
{
    AddOrTouch(document);
}

void TDocuments::Delete(TDocument* document)
{
    if (IndexOf(document) < 0)
        return;
    Remove(document);
    // A template never saved has no row to delete and would otherwise be
    // left to nobody.
    if (document->Id == -1)
        delete document;
}

void TDocuments::AppendTitles(int typeDoc, QStringList& titles, QList<int>& ids) const
{
    for (int i = 0; i < Total(); ++i) {
        const TDocument* document = GetItem(i);
        if (document->TypeDoc == typeDoc) {
            titles.append(document->Nom);
            ids.append(document->Id);
        }
    }
}

void TDocuments::FillByType(int typeDoc, TItemList& list) const
{
    list.clear();
    for (int i = 0; i < Total(); ++i) {
        TDocument* document = GetItem(i);
        if (document->TypeDoc == typeDoc)
            list.append({document->Nom, document});
    }
}
