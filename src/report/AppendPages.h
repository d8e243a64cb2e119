#pragma once

// Several prepared documents shown, printed or exported as one: the pages
// of a batch's templates, one kind after the other, in one preview.

#include "report/PageModel.h"

namespace report {

// Appends the pages of `source` after those of `target`. The target keeps
// its title; an untitled target takes the source's.
void AppendPages(Document& target, const Document& source);
void AppendPages(Document& target, Document&& source);

}  // namespace report
