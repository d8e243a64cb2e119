/*
 * Finds a page's first band of a given type, or null if it has none.
 */
#include "report/ReportTemplate.h"

namespace report {

const Band* TemplatePage::Find(BandType type) const
{
    for (const Band& band : bands)
        if (band.type == type)
            return &band;
    return nullptr;
}

}  // namespace report
