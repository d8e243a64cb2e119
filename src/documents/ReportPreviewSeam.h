#pragma once

#include "report/PageModel.h"

#include <functional>

class QWidget;

// Shows a prepared report to the user and answers whether it was printed.
// The program shows the preview window modally; tests install their own
// function so that no modal loop ever blocks them.
using TShowReportFunc = std::function<bool(const report::Document& document, QWidget* owner)>;

bool ShowReportPreview(const report::Document& document, QWidget* owner);
// Installs a function in place of the preview window; an empty function
// brings the window back. Answers the previous function.
TShowReportFunc SetShowReportFunc(TShowReportFunc show);
