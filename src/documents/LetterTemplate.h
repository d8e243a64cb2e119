#pragma once

#include "core/Exceptions.h"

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

// The bounds of a template, so that opening, importing or merging one,
// however written, ends in bounded work. Laying out nested tables costs
// about twice as much with each level, and the rich-text parser itself
// slows down with the depth of what it reads, so the tables are counted on
// the raw text, before anything parses it. A paragraph is laid out whole,
// at a cost that grows faster than its length.
inline constexpr int MaxLetterNesting = 8;              // tables in one another
inline constexpr int MaxLetterTables = 64;              // tables in all
inline constexpr qsizetype MaxLetterSize = 512 * 1024;  // bytes of content, pictures included
inline constexpr int MaxLetterParagraph = 20000;        // characters of one paragraph

// Content beyond those bounds. Why() says which, as the end of a sentence
// naming the template or its file: "contient des tableaux imbriqués sur
// plus de 8 niveaux".
class ELetterBeyondBounds : public EOrvoError {
public:
    explicit ELetterBeyondBounds(const QString& why);
    const QString& Why() const { return FWhy; }

private:
    QString FWhy;
};

// Whether the content is a letter template of ours: rich text as the
// template editor writes it (docs/letter-templates.md says how it is told
// apart), its tags such that the nesting of its tables can be counted
// before it is parsed. Empty content is not one.
bool IsLetterTemplate(const QByteArray& content);

// The message shown when content is not a letter template.
QString NotALetterTemplateMessage();

// Loads the template's content into the document, replacing what it held.
// False, leaving the document empty, when the content is not a letter
// template. Content beyond the bounds throws ELetterBeyondBounds, leaving
// the document empty: its size and nesting before it is parsed, its
// paragraphs before anything lays them out (the document must not be
// shown while it loads).
bool LoadLetterTemplate(const QByteArray& content, TLetterDocument& document);
