/*
 * Maps window names to harvesters in a std::map; Collect looks one up and runs it, and
 * CaptionRegistry gives the single registry the program shares.
 */
#include "widgets/CaptionRegistry.h"

#include <utility>

void TCaptionRegistry::Register(const QString& windowName, THarvester harvester)
{
    FHarvesters[windowName] = std::move(harvester);
}

void TCaptionRegistry::Unregister(const QString& windowName)
{
    FHarvesters.erase(windowName);
}

bool TCaptionRegistry::Contains(const QString& windowName) const
{
    return FHarvesters.count(windowName) > 0;
}

void TCaptionRegistry::Collect(const QString& windowName, QStringList& captions) const
{
    const auto found = FHarvesters.find(windowName);
    // An empty std::function is skipped rather than called.
    if (found != FHarvesters.end() && found->second)
        found->second(captions);
}

TCaptionRegistry& CaptionRegistry()
{
    static TCaptionRegistry registry;
    return registry;
}
