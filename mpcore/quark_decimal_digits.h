#pragma once
// Decimal digits of a value at any exponent: the value scaled by a power of ten at a working
// precision that grows until the rounding is decided, with the big integers it needs. The writer
// takes this path where its exact digits would not fit; the tests' reference writer takes it
// everywhere.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "mpcore/quark_head.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora::quark {

constexpr double kLog10Of2 = 0.301029995663981;

// The writer's blocks: from the current pool under one mark, released on every exit; from the heap
// when no pool exists yet.
class CWriterStore {
 public:
  CWriterStore() : pRef(CPoolRef::pCurrent), iUncaught(std::uncaught_exceptions()) {
    if (pRef) guard.emplace(*pRef);
  }
  ~CWriterStore() {
    if (pRef && std::uncaught_exceptions() == iUncaught) pRef->Release(guard->GetMark(), 1);
  }
  CWriterStore(const CWriterStore&) = delete;
  CWriterStore& operator=(const CWriterStore&) = delete;

  void* pvGet(uint64 in_unBytes) {
    if (pRef) return pvPoolAlloc(*pRef, in_unBytes);
    vHeap.emplace_back(in_unBytes);
    return vHeap.back().data();
  }

 private:
  CPoolRef* pRef;
  int iUncaught;
  std::optional<CPoolMarkGuard> guard;
  std::vector<std::vector<unsigned char>> vHeap;
};

// Non-negative integers of any length, 32-bit limbs, least significant first, no leading zeros.
using CBig = std::vector<ulong>;

// Exponents and decimal exponents of any size: sign and magnitude.
struct CSigned {
  bool bNegative = false;
  CBig magnitude;

  static CSigned FromInt(sint64 in_s);
  // The exponent x of a view.
  static CSigned FromExponent(const SQuark& in_r);
  bool bIsZero() const { return magnitude.empty(); }
  CSigned operator-() const;
  CSigned operator+(const CSigned& in_rOther) const;
  CSigned operator-(const CSigned& in_rOther) const { return *this + -in_rOther; }
  int iCompare(const CSigned& in_rOther) const;
  // The value when it lies within ±2^62.
  bool bFits(sint64& out_s) const;
};

// Decimal digits, most significant first ("0" for zero).
std::string sToDecimal(CBig in_r);

// The first in_unDigits significant digits of |v| rounded half up, and the decimal exponent of the
// first digit.
void DecimalDigits(const SQuark& in_rValue, uint64 in_unDigits, CWriterStore& io_rStore,
                   std::string& out_sDigits, CSigned& out_k);

}  // namespace velmora::quark
