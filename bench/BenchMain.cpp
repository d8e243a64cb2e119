// The benchmark program's main: Google Benchmark's own, then what the
// benchmarks kept for the run is released before Qt's globals go. The heap
// is tuned as the program tunes it, so that the timings are the program's.
#include "KeptForRun.h"
#include "core/HeapTuning.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    KeepFreedHeapForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseKeptForRun();
    return 0;
}
