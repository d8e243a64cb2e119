#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TRapport;

// A council document ready to show: its engines in the order their pages
// print, and how many pupil rows their trees hold (none: nothing to print).
struct TDeliberationDocument {
    TDeliberationDocument();
    ~TDeliberationDocument();
    TDeliberationDocument(TDeliberationDocument&&) noexcept;
    TDeliberationDocument& operator=(TDeliberationDocument&&) noexcept;

    std::vector<std::unique_ptr<TRapport>> Engines;
    int Eleves = 0;
};

// The shipped template of a council document, by its resource name
// ("DeliberationResultats"); empty when there is none.
QByteArray DeliberationTemplate(const QString& name);

// Said when a document of the classes' councils is asked for pupils alone,
// with no class to cover.
QString ClassDocumentMessage();

// The school year as the minutes write it: "2012-2013".
QString AnneeScolaireCompacte(int annee);
