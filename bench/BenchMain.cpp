// The benchmark program's main: Google Benchmark's own, then the databases
// kept for the run are released before Qt's globals go.
#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseKeptDatabases();
    return 0;
}
