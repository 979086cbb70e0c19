// Fractions N / D with a machine operand a given as a magnitude and a sign. The temporaries are
// made in the other allocation class and released before returning; the result is made in the
// class that was current at the call. Every result is in lowest terms because gcd(N, D) = 1 and
// every intermediate quotient q is already reduced.
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/exact_temporaries.h"
#include "numbers/exact/infinity_results.h"

namespace velmora {

CFFractional& CFFractional::roMake(const AFInteger& in_rNumerator,
                                   const AFInteger& in_rDenominator, CPoolRef& in_rPoolRef) {
  const uint64 unBytes =
      sizeof(CFFractional) + in_rNumerator.unSizeOf() + in_rDenominator.unSizeOf();
  CFFractional& rFraction = roMakeInBlock<CFFractional>(in_rPoolRef, unBytes);
  roCopyIntegerAt(rFraction.pvNumeratorStorage(), in_rNumerator);
  roCopyIntegerAt(rFraction.pvDenominatorStorage(), in_rDenominator);
  return rFraction;
}

ANumber& CFFractional::operator-() {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    AFInteger* pNegated;
    {
      CToggleClassGuard toggle(rRef);
      pNegated = &static_cast<AFInteger&>(-roNumerator());
    }
    return roMake(*pNegated, roDenominator(), rRef);
  });
}

// (a·D + N) / D: no reduction is needed, gcd(N + a·D, D) = gcd(N, D) = 1.
ANumber& CFFractional::roAddSigned(ulong in_unN, bool in_bPositive) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pSum;
    {
      CToggleClassGuard toggle(rRef);
      ANumber& rProduct = roDenominator().roMultSigned(in_unN, in_bPositive);
      pSum = &(roNumerator() + rProduct);
    }
    return roMake(static_cast<AFInteger&>(*pSum), roDenominator(), rRef);
  });
}

// (a·D - N) / D.
ANumber& CFFractional::roSubtrRevSigned(ulong in_unN, bool in_bPositive) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pDifference;
    {
      CToggleClassGuard toggle(rRef);
      ANumber& rProduct = roDenominator().roMultSigned(in_unN, in_bPositive);
      pDifference = &(rProduct - roNumerator());
    }
    return roMake(static_cast<AFInteger&>(*pDifference), roDenominator(), rRef);
  });
}

// a·N/D with q = a / D reduced: N·q when q is an integer, else (N·Nq) / Dq.
ANumber& CFFractional::roMultSigned(ulong in_unN, bool in_bPositive) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pQ;
    ANumber* pNumerator = nullptr;
    {
      CToggleClassGuard toggle(rRef);
      pQ = &roDenominator().roDivRevSigned(in_unN, in_bPositive);
      if (!bIsExactInteger(*pQ))
        pNumerator = &(roNumerator() * static_cast<CFFractional&>(*pQ).roNumerator());
    }
    if (pNumerator == nullptr) return roNumerator() * *pQ;
    return roMake(static_cast<AFInteger&>(*pNumerator),
                  static_cast<CFFractional&>(*pQ).roDenominator(), rRef);
  });
}

// a·D/N with q = a / N reduced: q·D when q is an integer, else (Nq·D) / Dq.
ANumber& CFFractional::roDivRevSigned(ulong in_unN, bool in_bPositive) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pQ;
    ANumber* pNumerator = nullptr;
    {
      CToggleClassGuard toggle(rRef);
      pQ = &roNumerator().roDivRevSigned(in_unN, in_bPositive);
      if (!bIsExactInteger(*pQ))
        pNumerator = &(static_cast<CFFractional&>(*pQ).roNumerator() * roDenominator());
    }
    if (pNumerator == nullptr) return *pQ * roDenominator();
    return roMake(static_cast<AFInteger&>(*pNumerator),
                  static_cast<CFFractional&>(*pQ).roDenominator(), rRef);
  });
}

// N/(a·D) with q = N / a reduced: q / D when q is an integer, else Nq / (Dq·D); a of 0 gives
// the unsigned infinity.
ANumber& CFFractional::roDivSigned(ulong in_unN, bool in_bPositive) {
  if (in_unN == 0) return roNewInfUnsigned();
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pQ;
    ANumber* pDenominator = nullptr;
    {
      CToggleClassGuard toggle(rRef);
      pQ = &roNumerator().roDivSigned(in_unN, in_bPositive);
      if (!bIsExactInteger(*pQ))
        pDenominator = &(static_cast<CFFractional&>(*pQ).roDenominator() * roDenominator());
    }
    if (pDenominator == nullptr) return roMake(static_cast<AFInteger&>(*pQ), roDenominator(), rRef);
    return roMake(static_cast<CFFractional&>(*pQ).roNumerator(),
                  static_cast<AFInteger&>(*pDenominator), rRef);
  });
}

}  // namespace velmora
