#pragma once

#include "core/Distributor.h"

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// One numbered setting of the school (table PARAMETRE).
class TParametre : public TBaseObject {
public:
    QString VALEUR;

    // The value is exactly "1".
    bool IsTrue() const { return VALEUR == QLatin1String("1"); }
    // This is the empty answer for an id that has no row.
    bool IsVide() const;
};

// The one shared empty setting, the answer for an id that has no row.
TParametre* ParametreVide();

// The settings of the school, loaded once, looked up by number; the school
// logo lives in IMAGES row 1.
class TParametres : public TDistributor {
public:
    explicit TParametres(TDataModule1& dataModule);

    TParametre* GetItem(int index) const { return static_cast<TParametre*>(Item(index)); }

    // The first setting with that id, else ParametreVide(); never null.
    TParametre* Find(int id) const;
    // The value of an existing id; a missing id is not created.
    void SetValue(int id, const QString& value);
    void SetBool(int id, bool value);
    // Writes the values of existing ids at once, in one transaction, over
    // whatever another workstation stored since they were read (settings
    // that belong together and where the later choice wins whole); the
    // settings in memory take them. A missing id is not created.
    void StoreAtOnce(const QList<std::pair<int, QString>>& values);
    void Touch(TParametre* parametre);

    // Reads row 1 of IMAGES into Logo (whatever image format is stored; a
    // NULL or unreadable blob gives no logo). Raises when the table is
    // missing.
    const QImage& LoadLogo();
    // Writes the picture (PNG) into IMAGES row 1, at once.
    void SaveLogo(const QImage& picture);
    const QImage& Logo() const { return FLogo; }

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    QImage FLogo;
};

// The settings of the program (the main window creates it first of all).
extern TParametres* Parametres;
