// The benchmark program's entry: the processor is probed first, as the
// program does at start-up, so every benchmark runs on the kernels a user's
// machine would choose whatever ran before it; the heap keeps freed blocks
// as the program's does. A benchmark that compares
// levels forces one for its own run and restores the probed one.
#include "core/ByteAllocation.h"
#include "core/CpuFeatures.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  tesk::ProbeCpuFeatures(tesk::GetCpuFeatures());
  tesk::KeepFreedBlocksForReuse();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
