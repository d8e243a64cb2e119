#pragma once

#include "report/PageModel.h"

#include <QList>
#include <QStringList>

// The texts of every page shown, page after page, each page's texts joined
// by "|": what a preview put before the user, comparable as plain strings.
inline QStringList PreviewPageTexts(const QList<report::Document>& previews)
{
    QStringList pages;
    for (const report::Document& document : previews) {
        for (const report::Page& page : document.pages) {
            QStringList texts;
            for (const report::Primitive& item : page.items) {
                if (item.kind == report::Primitive::Kind::Text)
                    texts.append(item.plainText());
            }
            pages.append(texts.join(u'|'));
        }
    }
    return pages;
}
