#pragma once

#include <memory>
#include <string>
#include <utility>

// What a benchmark builds once for the whole run (a generated school, its
// database): made the first time it is asked for under its key, and
// destroyed by ReleaseKeptForRun, last made first, which the benchmark
// program's main calls after the run. Left to the static destructors, a
// database would close its connections after Qt's SQL layer is gone.

// The object kept under that key, or null.
std::shared_ptr<void> FindKeptForRun(const std::string& key);
void KeepForRun(const std::string& key, std::shared_ptr<void> object);
void ReleaseKeptForRun();

// The T kept under that key, made from the arguments the first time.
template <class T, class... Args> T& KeptForRun(const std::string& key, Args&&... args)
{
    if (std::shared_ptr<void> found = FindKeptForRun(key))
        return *static_cast<T*>(found.get());
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    KeepForRun(key, made);
    return *made;
}
