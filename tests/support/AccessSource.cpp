/*
 * Builds in memory the tables of a school source from lists of classes and pupils, then writes
 * them as a database image with jet::WriteDatabase. Fixed tables give one school year "2011-2012",
 * one section, and short lists of nationalities and localities. Each class and each pupil becomes
 * a row. Each class id that a pupil lists becomes a link row dated 1/9/2011.
 */
#include "AccessSource.h"

#include <QDate>

namespace AccessSource {

using jet::Column;
using jet::Table;
using jet::Type;

QList<Table> Tables(const QList<Classe>& classes, const QList<Pupil>& pupils)
{
    Table annee{QStringLiteral("T Année Scolaire"),
        {{QStringLiteral("Année Scolaire ID"), Type::Long}, {QStringLiteral("Année Scolaire"), Type::Text}},
        {{1, QStringLiteral("2011-2012")}}};
    Table sections{QStringLiteral("T Sections"),
        {{QStringLiteral("Section ID"), Type::Long}, {QStringLiteral("Section"), Type::Text}},
        {{1, QStringLiteral("Générale")}}};
    // [Langue 2 ID] here too: the query names the pupils' one.
    Table classesTable{QStringLiteral("T Classes"),
        {{QStringLiteral("Classe ID"), Type::Long}, {QStringLiteral("Classe"), Type::Text},
            {QStringLiteral("Numéro Groupe"), Type::Long}, {QStringLiteral("Année Scolaire ID"), Type::Long},
            {QStringLiteral("Section ID"), Type::Long}, {QStringLiteral("Langue 2 ID"), Type::Text},
            {QStringLiteral("Code Option de Base"), Type::Text}},
        {}};
    // Every class is put in year 1 and section 1, the only rows of those tables, with "9" as
    // second language and "GEN" as base option.
    for (const Classe& classe : classes)
        classesTable.rows.append(
            {classe.id, classe.code, classe.groupe, 1, 1, QStringLiteral("9"), QStringLiteral("GEN")});
    Table links{QStringLiteral("T Classes Elèves"),
        {{QStringLiteral("Classe ID"), Type::Long}, {QStringLiteral("Elève ID"), Type::Long},
            {QStringLiteral("Date Inscription"), Type::Date}},
        {}};
    Table eleves{QStringLiteral("T Elèves"),
        {{QStringLiteral("Elève ID"), Type::Long}, {QStringLiteral("Elève Matricule"), Type::Text},
            {QStringLiteral("Nom"), Type::Text}, {QStringLiteral("Prénom"), Type::Text},
            {QStringLiteral("Code Sexe"), Type::Text}, {QStringLiteral("Lieu de naissance"), Type::Text},
            {QStringLiteral("Date de Naissance"), Type::Date},
            {QStringLiteral("Code Nationalité"), Type::Text}, {QStringLiteral("Code Interne"), Type::Text},
            {QStringLiteral("Code Option Philosophique"), Type::Text},
            {QStringLiteral("Langue 2 ID"), Type::Text}, {QStringLiteral("Langue 3 ID"), Type::Text},
            {QStringLiteral("Langue 4 ID"), Type::Text}, {QStringLiteral("Responsable Nom"), Type::Text},
            {QStringLiteral("Responsable Prénom"), Type::Text},
            {QStringLiteral("Responsable Adresse Rue"), Type::Text},
            {QStringLiteral("Responsable Adresse N°"), Type::Text},
            {QStringLiteral("Responsable Adresse Boite"), Type::Text},
            {QStringLiteral("Responsable Localité ID"), Type::Long},
            {QStringLiteral("Responsable Titre ID"), Type::Text},
            {QStringLiteral("Responsable Code Qualité"), Type::Text},
            {QStringLiteral("Regitre National"), Type::Text},
            {QStringLiteral("Lieu de Naissance Code Nationalité"), Type::Text},
            {QStringLiteral("Remarques"), Type::Memo}},
        {}};
    for (const Pupil& p : pupils) {
        // Values follow the column order of T Elèves one for one, so a slip shifts data under the
        // wrong columns. The internal code and remark come from the id, so pupil 7 gets "INT7" and
        // "Remarque sur l'élève n°7".
        eleves.rows.append({p.id, p.matricule, p.nom, p.prenom, p.sexe, p.lieu, p.naissance, p.nationalite,
            QStringLiteral("INT%1").arg(p.id), p.option, p.langue2, p.langue3, p.langue4, p.responsableNom,
            p.responsablePrenom, p.rue, p.numero, p.boite, p.localite, p.titre, p.qualite, p.registre,
            p.paysNaissance, QStringLiteral("Remarque sur l'élève n°%1").arg(p.id)});
        // A pupil in several classes gets one link per class; the ids are not checked against the
        // classes list.
        for (const int classe : p.classes)
            links.rows.append({classe, p.id, QDate(2011, 9, 1)});
    }
    Table nationalites{QStringLiteral("T LV Nationalités"),
        {{QStringLiteral("Code Nationalité"), Type::Text},
            {QStringLiteral("Nationalité abgrégée"), Type::Text}},
        {{QStringLiteral("BE"), QStringLiteral("Belge")}, {QStringLiteral("FR"), QStringLiteral("Française")},
            {QStringLiteral("DE"), QStringLiteral("Allemande")}}};
    // Localité ids 1 to 3 are the values a pupil's localite can point to.
    Table localites{QStringLiteral("T LV Localités"),
        {{QStringLiteral("Localité ID"), Type::Long}, {QStringLiteral("Code Postal"), Type::Text},
            {QStringLiteral("Localité"), Type::Text}},
        {{1, QStringLiteral("4000"), QStringLiteral("Liège")},
            {2, QStringLiteral("5000"), QStringLiteral("Namur")},
            {3, QStringLiteral("4700"), QStringLiteral("Eupen")}}};
    // The tables are returned in this order, not the order they were built in.
    return {classesTable, annee, links, eleves, sections, nationalites, localites};
}

QByteArray Database(const QList<Classe>& classes, const QList<Pupil>& pupils, jet::Layout* layout)
{
    // Wraps Tables for callers that need the bytes; layout is handed to jet::WriteDatabase
    // unchanged.
    return jet::WriteDatabase(Tables(classes, pupils), false, layout);
}

}  // namespace AccessSource
