/*
 * Joins two documents by appending the source's pages; the title and author pass to the target
 * only where the target has none.
 */
#include "report/AppendPages.h"

#include <utility>

namespace report {

void AppendPages(Document& target, const Document& source)
{
    if (target.title.isEmpty())
        target.title = source.title;
    if (target.author.isEmpty())
        target.author = source.author;
    target.pages.append(source.pages);
}

// The moving form takes the source's fields, so the source is not to be read afterwards.
void AppendPages(Document& target, Document&& source)
{
    if (target.title.isEmpty())
        target.title = std::move(source.title);
    if (target.author.isEmpty())
        target.author = std::move(source.author);
    target.pages.append(std::move(source.pages));
}

}  // namespace report
