/*
 * Builds a school's study-path export. ParcoursLines turns each study record of each pupil into a
 * list of fields, and CsvLine joins one list with ';'. ExportParcours encodes every line in
 * Windows-1252, ends it with CR LF and hands the whole content to WriteFileAtomically.
 */
#include "shell/ParcoursExport.h"

#include "core/Constants.h"
#include "core/DateTime.h"
#include "core/FileWriting.h"
#include "model/Diplomes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/MetaClasses.h"

#include <QDir>
#include <QHash>

namespace {

// The letters of the decisions in the export; empty for the others.
QString ResultatLetter(int resultat)
{
    // Any code other than 1 to 4, 0 included, gives an empty field.
    switch (resultat) {
    case 1:
        return QStringLiteral("A");
    case 2:
        return QStringLiteral("B");
    case 3:
        return QStringLiteral("X");
    case 4:
        return QStringLiteral("C");
    default:
        return QString();
    }
}

// "T" general and technical transition, "P" vocational, "Q" technical
// qualification; a blank otherwise.
QString FiliereLetter(int type)
{
    switch (type) {
    case 1:
    case 4:
    case 10:
        return QStringLiteral("T");
    case 2:
        return QStringLiteral("P");
    case 3:
        return QStringLiteral("Q");
    default:
        return QStringLiteral(" ");
    }
}

QString CodeEnseignement(int type)
{
    // A teaching type outside the table, a negative one included, gives an empty field rather than
    // a read past its end.
    if (type < 0 || type >= static_cast<int>(CodesEnseignement.size()))
        return QString();
    return CodesEnseignement.at(static_cast<std::size_t>(type)).toString();
}

// The file is read by other programs: its dates keep the slash in a German
// school too; empty for no date.
QString ExportedDate(TDateTime date)
{
    return date == 0 ? QString() : FormatDate(date, u'/');
}

}  // namespace

QList<QStringList> ParcoursLines(TEcole* ecole)
{
    QList<QStringList> lines;
    // Without a school the list is empty, so ExportParcours writes an empty file.
    if (!ecole)
        return lines;

    // Every study record and diploma is read once for the whole school.
    QHash<int, QList<const TEtude*>> etudesByEleve;
    // Grouping by ELEVE_ID keeps each pupil's records in the table's order and spares a scan of
    // the whole table per pupil.
    const TMetaEtudes* etudes = ecole->MetaEtudes();
    for (int i = 0; i < etudes->Total(); ++i)
        etudesByEleve[etudes->GetItem(i)->ELEVE_ID].append(etudes->GetItem(i));
    // Its answer is not kept; the call comes once, before the pupil loop and every
    // DiplomesOfEleve.
    ecole->MetaDiplome();
    QList<TDiplome*> diplomes;

    for (int e = 0; e < ecole->Total(); ++e) {
        TEleve* eleve = ecole->GetEleve(e);
        ecole->DiplomesOfEleve(eleve, diplomes);
        // The const lookup inserts nothing: a pupil with no study record gets an empty list and so
        // no line.
        for (const TEtude* etude : std::as_const(etudesByEleve)[eleve->Id]) {
            const TMetaClasse* meta
                = ecole->MetaClasses ? ecole->MetaClasses->FindByCode(etude->CLASSE_CODE) : nullptr;
            const int niveau = meta ? meta->NIVEAU : 0;
            const int type = meta ? meta->TYPE_ENSEIGNEMENT : 0;

            // The 13 fixed fields: a record of year N opens with N and N + 1, and the class field
            // joins code and subclass with one space.
            QStringList fields{QString::number(etude->ANNEE), QString::number(etude->ANNEE + 1), eleve->NOM,
                eleve->PRENOM, eleve->NISS, eleve->SEXE_TYPE, ExportedDate(eleve->DATE_NAISSANCE),
                QString::number(niveau), CodeEnseignement(type), FiliereLetter(type),
                etude->CLASSE_CODE + QLatin1Char(' ') + etude->SOUS_CLASSE,
                ResultatLetter(etude->RESULTAT_SESSION1), ResultatLetter(etude->RESULTAT_SESSION2)};
            // One column per certificate type 1 to 7. Each diploma of that type and of the
            // record's year with a result of 1 in either session adds its name, so two such
            // diplomas make the line one field longer.
            for (int typeCertificat = 1; typeCertificat <= 7; ++typeCertificat) {
                bool any = false;
                for (const TDiplome* diplome : std::as_const(diplomes)) {
                    if (diplome->TYPE_CERTIFICAT == typeCertificat && diplome->ANNEE_SCOLAIRE == etude->ANNEE
                        && (diplome->TYPE_RESULTAT_SESSION1 == 1 || diplome->TYPE_RESULTAT_SESSION2 == 1)) {
                        fields.append(diplome->GetCertificatName());
                        any = true;
                    }
                }
                // A single space, not an empty text, stands for a type with no diploma.
                if (!any)
                    fields.append(QStringLiteral(" "));
            }
            lines.append(fields);
        }
    }
    return lines;
}

QString CsvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(';');
        const QString& field = fields.at(i);
        // Only these four characters cause quoting; an empty field stays empty, and a"b becomes
        // "a""b".
        const bool quoted = field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
            || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
        if (!quoted) {
            line += field;
            continue;
        }
        QString escaped = field;
        escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        line += QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    return line;
}

QString ExportParcours(TEcole* ecole, const QString& fileName)
{
    QByteArray content;
    for (const QStringList& fields : ParcoursLines(ecole))
        content += ToWindows1252(CsvLine(fields)) + "\r\n";

    QString reason;
    if (WriteFileAtomically(fileName, content, &reason))
        return QString();
    return QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString ExportTermineMessage()
{
    return QStringLiteral("L'exportation de vos informations est terminée.");
}
