#pragma once

#include "documents/ReportTree.h"
#include "model/CertificatResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;
class TClasse;
class TEcole;
class TEleve;
class TForm2;
class TRapport;

// The documents the certificate wizard prints: the minutes of the class
// councils of a certificate type, by teaching type (and level), and the
// certificates of the successful pupils.

// One part of the minutes: the classes of a teaching type, of one level or
// of all (0).
struct TPartieProtokoll {
    int TypeEnseignement = 0;
    int Niveau = 0;
};

// The template (resource name, without folder nor extension) of a minutes
// or certificates document (22 to 35); empty for any other number.
QString CertificatTemplateName(int document);
// The template of a minutes or certificates document; raises EOrvoError
// for any other number.
QByteArray CertificatTemplate(int document);
// The certificate type whose certificates a document prints (23 to 35,
// odd); 0 for any other number.
int CertificatTypeOfDocument(int document);
// The parts of a minutes document (22 to 34, even), in their order; none
// for any other number.
QList<TPartieProtokoll> PartiesProtokoll(int document);

// The report's rows of one part over the listed classes (those of the
// part's teaching type and level): sections "1. Admis", "2. Ajourne"
// (session 1 only) and "3. Refuse", under each the grids of the part's
// pupils, under each grid the pupils who have not left whose stored result
// of the session (`diplomes`) falls in the section. A first-session result
// of 0 with a second-session one counts as postponed. Grids left without a
// pupil are dropped; a pupil whose result has no section is left out.
TReportTree ProtokollTree(const TEcole& ecole, const QList<TClasse*>& classes,
    const TDiplomesCertificat& diplomes, int session, const TPartieProtokoll& partie);
// Every node of the tree, at every level.
int CountNodes(const TReportTree& tree);
// The variables of a part's report.
void SetProtokollVariables(
    TRapport& rapport, const TEcole& ecole, int session, const TPartieProtokoll& partie);

// Adds one "Attestation" record per listed pupil, in their order, whose
// stored diploma of the type (`diplomes`) has the result 1 in the session;
// answers how many.
int AddCertificats(TForm2& batch, const QList<TEleve*>& eleves, const TDiplomesCertificat& diplomes,
    int typeCertificat, int session, const QByteArray& layout);

// Prints a minutes document: the parts holding more than three nodes, in
// one preview. Answers false, showing nothing, when no part does.
bool PrintProtokoll(TEcole& ecole, const QList<TClasse*>& classes, int document, int typeCertificat,
    int session, QWidget* owner);
// Prints the certificates of the pupils, as one batch. Answers false,
// showing nothing, when no pupil has succeeded.
bool PrintCertificats(TEcole& ecole, const QList<TEleve*>& eleves, int document, int session, QWidget* owner);

// The text of a document left without a pupil checked or a part to print.
QString RienAImprimer();
