#pragma once

// One golden case of the report engine: a folder holding template.xml,
// data.json and expected.txt. data.json describes the records, variables,
// pictures, clock and mode:
//   { "mode": "tree" | "batch", "now": "dd/mm/yyyy hh:mm", "language": "F",
//     "fallback": true, "variables": { "NAME": "value" },
//     "columns": { "widths": [..], "titles": [..] },
//     "records": [ { "values": { "NAME": "value" } | "cells": ["a", "b"],
//                    "children": [ ... ] } ],
//     "pictures": { "MyLogo": { "width": 40, "height": 20 },
//                   "Broken": { "blob": "not an image" },
//                   "MyPhoto": { "sizeFrom": "PhotoID" } } }
// The result is the page model as text, or "error: <message>" when the
// template is refused.

#include <QString>

QString RunGoldenCase(const QString& folder);
