#pragma once
// What container operations do with the floating-point status at their end, and the type of the
// result of two operands.
//
// In place: a status that is not clear zeroes what the operation wrote and throws 202, 201 or
// 203; a clear one flushes the denormals it wrote. In-place sums of single-precision targets also
// refuse (201) an infinity, NaN or denormal that arose without a flag. New results are computed
// again one element type wider instead (Widen), up to two exponent words beyond the operands'
// widest; past that the attempt is released and the decision throws.
#include <utility>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/fp_checks.h"
#include "elements/isotop.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool_ref.h"

namespace velmora {

// The stored elements of a container as one run (a block's elements are fewer than 2^32: the block
// is).
inline ulong unRunCount(const AUVector& in_r) { return in_r.unGetDim(); }
inline ulong unRunCount(const AUMatrix& in_r) { return static_cast<ulong>(in_r.unGetCount()); }

// The single-element form of the result type of two operands: complex when either is, the wider
// precision, and for multi-precision the larger E and M (a double counting as {1, 2}).
CIsotopCopy sGetResultIsotop(AIsotop& in_rA, AIsotop& in_rB);
// Exponent words of an element type for the bound of widening: single and double count 1.
ulong unExponentWordsOf(const AIsotop& in_rIsotop);

// The in-place rule on one run of written elements.
void ApplyInPlaceRule(AIsotop& io_rWritten, ulong in_unCount, const char* in_zLocation);
// The in-place sum rule on a whole target; the 201 of a wild single value names
// in_zWildLocation when one is given.
void ApplyInPlaceSumRule(AUVector& io_rTarget, const char* in_zLocation);
void ApplyInPlaceSumRule(AUMatrix& io_rTarget, const char* in_zLocation,
                         const char* in_zWildLocation = nullptr);

// The stored elements of a new result, for its end rule.
void FlushDenormals(AUVector& io_rResult);
void FlushDenormals(AUMatrix& io_rResult);
void FlushDenormals(ANumber& io_rResult);
bool bHasWildSingle(const AUVector& in_rResult);
bool bHasWildSingle(const AUMatrix& in_rResult);
bool bHasWildSingle(const ANumber& in_rResult);

enum class EWiden {
  kOnStatus,             // products, scaling: a status that is not clear; success flushes
  kOnStatusOrWildSingle, // sums: also a wild single-precision result; success flushes nothing
  kOnCaughtException     // products that catch 201 to 203 from their own element work
};

// The attempt after a failed one: the next wider type, or false when it would have more exponent
// words than the bound allows.
bool bWidenWithin(CIsotopCopy& io_rType, ulong in_unLastExponentWords);

// Computes a new result, widening on trouble. in_Pass(AIsotop& type) makes a result of that type
// through the current pool reference (the type is then aimed at it) and computes it; a failed
// attempt is released (the current class since the driver's mark) before the next. The bound is
// two exponent words beyond in_unOperandsExponentWords, the widest of the operands (unExponentWordsOf).
template <class Pass>
decltype(auto) roComputeWidening(CIsotopCopy in_type, ulong in_unOperandsExponentWords,
                                 const char* in_zLocation, EWiden in_eRule, Pass&& in_Pass) {
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark = rRef.sGetMark();
  const ulong unLast = in_unOperandsExponentWords + 2;
  for (;;) {
    if (in_eRule == EWiden::kOnCaughtException) {
      try {
        return in_Pass(*in_type);
      } catch (const zb::AFloatPointErr&) {
        rRef.Release(mark, 1);
        if (!bWidenWithin(in_type, unLast)) throw;
      }
      continue;
    }
    auto& rResult = in_Pass(*in_type);
    const ulong unStatus = uiClearFpStatus();
    const bool bClear = bIsClearStatus(unStatus);
    const bool bWild = bClear && in_eRule == EWiden::kOnStatusOrWildSingle &&
                       bHasWildSingle(rResult);
    if (bClear && !bWild) {
      if (in_eRule == EWiden::kOnStatus) FlushDenormals(rResult);
      return rResult;
    }
    rRef.Release(mark, 1);
    if (!bWidenWithin(in_type, unLast)) {
      if (bWild) zb::Throw<zb::CFloatUnderflow>(in_zLocation);
      uiThrowFpStatus(unStatus, in_zLocation);
    }
  }
}

}  // namespace velmora
