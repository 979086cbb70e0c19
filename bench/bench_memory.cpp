// Allocation throughput of the memory manager and its pools beside plain malloc/free, in the same
// run: each pair shares its arguments, so the ratio of their times reads off directly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

constexpr ulong kTag = CMemory::kTagObject | CMemory::kTagClass1;

CPoolRef& DefaultRef() {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  return *CPoolRef::pCurrent;
}

// One block allocated and freed at a time.
void BM_MallocFree(benchmark::State& state) {
  const auto unSize = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* pv = std::malloc(unSize);
    benchmark::DoNotOptimize(pv);
    std::free(pv);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MemoryAllocFree(benchmark::State& state) {
  const auto unSize = static_cast<uint64>(state.range(0));
  for (auto _ : state) {
    void* pv = CMemory::pvMalloc(unSize, kTag);
    benchmark::DoNotOptimize(pv);
    CMemory::FreeBlock(pv, 0, 0);
  }
  state.SetItemsProcessed(state.iterations());
}

// A batch of temporaries freed together: plain malloc/free against a pool mark and its release.
void BM_MallocBatch(benchmark::State& state) {
  const auto unCount = static_cast<std::size_t>(state.range(0));
  std::vector<void*> blocks(unCount);
  for (auto _ : state) {
    for (void*& pv : blocks) {
      pv = std::malloc(48);
      benchmark::DoNotOptimize(pv);
    }
    for (void* pv : blocks) std::free(pv);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PoolMarkRelease(benchmark::State& state) {
  const auto unCount = static_cast<std::size_t>(state.range(0));
  CPoolRef& ref = DefaultRef();
  for (auto _ : state) {
    const CPoolMark mark(ref);
    for (std::size_t i = 0; i < unCount; ++i) {
      void* pv = pvPoolAlloc(ref, 48);
      benchmark::DoNotOptimize(pv);
    }
    ref.Release(mark, 1);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Temporaries in the other class around a kept result, as the library's operations make them.
void BM_PoolMarkReleaseOtherClass(benchmark::State& state) {
  const auto unCount = static_cast<std::size_t>(state.range(0));
  CPoolRef& ref = DefaultRef();
  for (auto _ : state) {
    const CPoolMark mark(ref);
    ref.ToggleClass();
    for (std::size_t i = 0; i < unCount; ++i) {
      void* pv = pvPoolAlloc(ref, 48);
      benchmark::DoNotOptimize(pv);
    }
    ref.ToggleClass();
    void* pvResult = pvPoolAlloc(ref, 48);
    benchmark::DoNotOptimize(pvResult);
    ref.Release(mark, 0);
    CMemory::FreeBlock(pvResult, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MallocFree)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_MemoryAllocFree)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_MallocBatch)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_PoolMarkRelease)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_PoolMarkReleaseOtherClass)->Arg(16)->Arg(1024)->Arg(65536);

}  // namespace
}  // namespace velmora
