// The benchmark program's main: Google Benchmark's own, then what the
// benchmarks kept for the run is released before Qt's globals go.
#include "KeptForRun.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseKeptForRun();
    return 0;
}
