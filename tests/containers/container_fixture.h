#pragma once
// What the container tests share: a session's pool, the pool's counters, element types by layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora::test {

// The pool's byte counters of both classes and the live block count, to show that a failure
// allocated nothing.
struct SPoolState {
  uint64 aunBytes[2];
  ulong unBlocks;
  bool operator==(const SPoolState&) const = default;
};

inline SPoolState sPoolState() {
  const CPool& pool = *CPoolRef::pCurrent->pGetPool();
  return {{pool.unGetBytes(0), pool.unGetBytes(1)}, CMemory::unBlockCount};
}

// Whole numbers drawn uniformly from a seeded generator: the randomised tests' draws.
class CDraws {
 public:
  explicit CDraws(unsigned in_uSeed) : rng(in_uSeed) {}
  int operator()(int in_iFrom, int in_iTo) {
    return std::uniform_int_distribution<int>(in_iFrom, in_iTo)(rng);
  }
  std::mt19937 rng;
};

// An object's own bytes (its layout size), to show that an operation left it as it was.
inline std::string sBytesOf(const AObject& in_r) {
  return std::string(reinterpret_cast<const char*>(&in_r), in_r.unSizeOf());
}

// The element-type object of a code; the multi-precision ones with layout {E, M}.
inline CIsotopCopy sIsotopOf(ulong in_unCode, ulong in_unE = 1, ulong in_unM = 1) {
  switch (in_unCode) {
    case kElementReal4: return CIsotopCopy(theIsotopReal4);
    case kElementReal8: return CIsotopCopy(theIsotopReal8);
    case kElementCompl4: return CIsotopCopy(theIsotopCompl4);
    case kElementCompl8: return CIsotopCopy(theIsotopCompl8);
    case kElementRealX: theIsotopRealX.SetLayout(in_unE, in_unM); return CIsotopCopy(theIsotopRealX);
    default: theIsotopComplX.SetLayout(in_unE, in_unM); return CIsotopCopy(theIsotopComplX);
  }
}

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    mark = new CPoolMark(*ref);
    uiClearFpStatus();
  }
  // Each test's blocks go, so counters and limits of one test do not reach the next.
  void TearDown() override {
    ref->ReleaseAll(*mark);
    delete mark;
  }
  // Runs in_Round up to in_n times, each round's blocks freed after it, until the first failure.
  template <class Round>
  void RunRounds(int in_n, Round&& in_Round) {
    for (int k = 0; k < in_n && !HasFailure(); ++k) {
      const CPoolMark round(*ref);
      in_Round();
      ref->ReleaseAll(round);
    }
  }
  CPoolRef* ref = nullptr;
  CPoolMark* mark = nullptr;
};

// Containers of the tests' own floats (a complex element is a pair), single or double precision.
class MadeContainerTest : public ContainerTest {
 protected:
  AUVector& V(ulong in_unCode, const std::vector<float>& in_af) {
    const ulong n = static_cast<ulong>(in_af.size() / (in_unCode == kElementCompl4 ? 2 : 1));
    return AUVector::roMake(*sIsotopOf(in_unCode), n, in_af.data(), *ref);
  }
  AUMatrix& M(ulong in_unCode, ulong in_unRows, ulong in_unCols, const std::vector<float>& in_af) {
    return AUMatrix::roMake(*sIsotopOf(in_unCode), in_unRows, in_unCols, in_af.data(), *ref);
  }
  AUMatrixSqHerm& H(ulong in_unCode, ulong in_unOrder, const std::vector<float>& in_af,
                    slong in_sMode = 0) {
    return AUMatrixSqHerm::roMake(*sIsotopOf(in_unCode), in_unOrder, in_af.data(), in_sMode, true,
                                  *ref);
  }
};

// The bit patterns of floats, to compare zeros by sign too.
inline std::vector<std::uint32_t> vBitsOf(const void* in_pv, uint64 in_unCount) {
  const std::uint32_t* p = static_cast<const std::uint32_t*>(in_pv);
  return std::vector<std::uint32_t>(p, p + in_unCount);
}
inline std::vector<std::uint32_t> vBits(const std::vector<float>& in_v) {
  return vBitsOf(in_v.data(), in_v.size());
}

}  // namespace velmora::test
