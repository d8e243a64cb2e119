#pragma once

#include <QImage>
#include <QString>

#include <functional>

class TAllPays;
class TDocuments;
class TGrilles;
class TMetaClasses;
class TModeleJustificatifs;
class TTypeSanctions;
class TTraductions;
class TTypesLibrarie;

// The school's settings, read once from the numbered parameters when the
// main window opens; every page reads them from here.
struct TORVOGlobalParams {
    // The school logo, read when the main window opens; null when none.
    QImage Logo;

    // The shared reference lists, owned here and freed by FreeGlobals.
    TAllPays* Pays = nullptr;
    TMetaClasses* MetaClasses = nullptr;
    TGrilles* Grilles = nullptr;
    TTypesLibrarie* TypesLibrarie = nullptr;
    TModeleJustificatifs* ModeleJustificatifs = nullptr;
    // Stays null when the table cannot be loaded: a database without kinds
    // of sanction still runs.
    TTypeSanctions* TypeSanctions = nullptr;
    TTraductions* Traductions = nullptr;
    TDocuments* Documents = nullptr;

    QString NomEcole;
    QString AdresseEcole;
    QString CPEcole;
    QString LocaliteEcole;
    QString TelEcole;
    QString FaxEcole;
    QString MailEcole;
    QString OptionEcole;
    QString NomDirecteur;
    QString PrenomDirecteur;
    int AnneeScolaire = 0;  // the current school year, the year in which it begins
    QString Langue;         // "D" German, anything else French
    QString CodeCTI;        // "CTI", "CIP" in German
    bool ListeCotesEtendue = false;
    // Page margins of the documents, in cm.
    float MargeHaut = 0;
    float MargeBas = 0;
    float MargeGauche = 0;
    float MargeDroite = 0;
    bool BulletinAlternatif = false;  // alternative complementary report-card layout
    int HeuresParJour = 0;            // lesson periods per day
    int MaxDemiJoursExcuses = 0;      // half-days a pupil may excuse
    bool MercrediApresMidiLibre = false;
    // Absent periods that make a half-day absence, morning and afternoon.
    int SeuilMatin = 1;
    int SeuilApresMidi = 1;
};

// Fills the settings from the parameters; `parametre` answers the text of a
// parameter id, empty when it is missing. A value that is missing or does
// not convert gives the field's default.
void FillGlobalParams(TORVOGlobalParams& params, const std::function<QString(int id)>& parametre);

extern TORVOGlobalParams GlobalParams;
