#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>

#include <memory>

class TDocument;

// Page margins of a letter, in cm, as the template stores them. A negative
// margin is kept as typed and applied to the page as 0.
struct TLetterMargins {
    double Haut = 0;
    double Bas = 0;
    double Gauche = 0;
    double Droite = 0;

    bool operator==(const TLetterMargins&) const = default;
};

// A letter template as the merge takes it: its rich-text content (UTF-8 Qt
// rich text, a merge field an anchor "field:<id>") and its margins. The
// caller gives both, so that unsaved text of the template editor and
// templates not stored at all merge alike.
struct TLetterTemplate {
    QByteArray Content;
    TLetterMargins Marges;
    QString Nom;  // the template's name, for the messages; may be empty

    // The content and margins of a stored template.
    static TLetterTemplate FromDocument(const TDocument& document);
};

// A rich-text document that never loads a resource from outside itself:
// images and style sheets named by a file, resource or network address
// stay empty; pictures embedded as "data:" addresses are shown.
class TLetterDocument : public QTextDocument {
public:
    explicit TLetterDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Whether the content is a letter template of ours: rich text as the
// template editor writes it (docs/letter-templates.md says how it is told
// apart). Empty content is not one.
bool IsLetterTemplate(const QByteArray& content);

// The message shown when content is not a letter template.
QString NotALetterTemplateMessage();

// Loads the template's content into the document, replacing what it held.
// False, leaving the document empty, when the content is not a letter
// template.
bool LoadLetterTemplate(const QByteArray& content, TLetterDocument& document);
