/*
 * Keeps objects of any type, shared and type-erased, in one function-local static map by key, and
 * records each key in the order it was kept, so ReleaseKeptForRun destroys them last kept first.
 */
#include "KeptForRun.h"

#include <map>
#include <vector>

namespace {
struct Kept {
    std::map<std::string, std::shared_ptr<void>> byKey;
    std::vector<std::string> order;
};

Kept& kept()
{
    static Kept all;
    return all;
}
}  // namespace

std::shared_ptr<void> FindKeptForRun(const std::string& key)
{
    const auto found = kept().byKey.find(key);
    return found == kept().byKey.end() ? nullptr : found->second;
}

void KeepForRun(const std::string& key, std::shared_ptr<void> object)
{
    kept().byKey[key] = std::move(object);
    kept().order.push_back(key);
}

void ReleaseKeptForRun()
{
    Kept& all = kept();
    while (!all.order.empty()) {
        // A key kept twice stands twice in order, so its second erase finds nothing and does
        // nothing.
        all.byKey.erase(all.order.back());
        all.order.pop_back();
    }
}
