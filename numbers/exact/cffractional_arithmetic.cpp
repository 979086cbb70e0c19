// Fractions with fractions and multi-word integers: sums and differences over the product of the
// denominators, reduced by one exact division; products and quotients cross-cancelled first, so
// their parts are coprime without a further reduction. Temporaries live in the other allocation
// class and are released before returning.
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/exact_temporaries.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

struct SCrossProduct {
  ANumber* pNumerator = nullptr;    // temporary, or null when the result is an integer
  AFInteger* pDenominator = nullptr;
};

// t1 · t2 for two exact quotients (each an integer or a reduced fraction) whose cross factors are
// coprime: the parts of the fraction, as temporaries; the product of two integers is left to the
// caller, who makes it in its own class.
SCrossProduct sCrossProduct(ANumber& in_rT1, ANumber& in_rT2) {
  const bool bT1Integer = bIsExactInteger(in_rT1);
  const bool bT2Integer = bIsExactInteger(in_rT2);
  if (bT1Integer && bT2Integer) return {};
  if (!bT1Integer && !bT2Integer) {
    auto& f1 = static_cast<CFFractional&>(in_rT1);
    auto& f2 = static_cast<CFFractional&>(in_rT2);
    return {&(f1.roNumerator() * f2.roNumerator()),
            &rInteger(f1.roDenominator() * f2.roDenominator())};
  }
  if (!bT1Integer) {
    auto& f1 = static_cast<CFFractional&>(in_rT1);
    return {&(f1.roNumerator() * in_rT2), &f1.roDenominator()};
  }
  auto& f2 = static_cast<CFFractional&>(in_rT2);
  return {&(in_rT1 * f2.roNumerator()), &f2.roDenominator()};
}

// x · this or x / this from the two cross quotients t1, t2 computed by in_Quotients.
template <class Quotients>
ANumber& roCrossCancelled(Quotients in_Quotients) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pT1;
    ANumber* pT2;
    SCrossProduct product;
    {
      CToggleClassGuard toggle(rRef);
      in_Quotients(pT1, pT2);
      product = sCrossProduct(*pT1, *pT2);
    }
    if (product.pNumerator == nullptr) return *pT1 * *pT2;
    return CFFractional::roMake(rInteger(*product.pNumerator), *product.pDenominator, rRef);
  });
}

}  // namespace

// Equality: the parts of two fractions in lowest terms.
bool CFFractional::bHelpEqual(CFFractional& in_rX) {
  return in_rX.roNumerator().operator==(static_cast<ANumber&>(roNumerator())) &&
         in_rX.roDenominator().operator==(static_cast<ANumber&>(roDenominator()));
}
// A fraction never equals an integer.
bool CFFractional::bHelpEqual(CFIntegerX&) { return false; }
bool CFFractional::operator==(ulong) { return false; }
bool CFFractional::operator==(slong) { return false; }

// a/b ± c/d = (a·d ± c·b) / (b·d), reduced by the exact division.
ANumber& CFFractional::roHelpAddAssign(CFFractional& in_rX) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pSum;
    ANumber* pDenominator;
    {
      CToggleClassGuard toggle(rRef);
      ANumber& rCB = roNumerator() * in_rX.roDenominator();
      ANumber& rAD = in_rX.roNumerator() * roDenominator();
      pSum = &(rAD + rCB);
      pDenominator = &(in_rX.roDenominator() * roDenominator());
    }
    return *pSum / *pDenominator;
  });
}

ANumber& CFFractional::roHelpSubtrAssign(CFFractional& in_rX) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pDifference;
    ANumber* pDenominator;
    {
      CToggleClassGuard toggle(rRef);
      ANumber& rCB = roNumerator() * in_rX.roDenominator();
      ANumber& rAD = in_rX.roNumerator() * roDenominator();
      pDifference = &(rAD - rCB);
      pDenominator = &(in_rX.roDenominator() * roDenominator());
    }
    return *pDifference / *pDenominator;
  });
}

// n ± c/d = (n·d ± c) / d: no reduction, gcd(c ± n·d, d) = gcd(c, d) = 1.
ANumber& CFFractional::roHelpAddAssign(CFIntegerX& in_rN) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pNumerator;
    {
      CToggleClassGuard toggle(rRef);
      pNumerator = &(roNumerator() + (roDenominator() * in_rN));
    }
    return roMake(rInteger(*pNumerator), roDenominator(), rRef);
  });
}

ANumber& CFFractional::roHelpSubtrAssign(CFIntegerX& in_rN) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pNumerator;
    {
      CToggleClassGuard toggle(rRef);
      pNumerator = &((in_rN * roDenominator()) - roNumerator());
    }
    return roMake(rInteger(*pNumerator), roDenominator(), rRef);
  });
}

// a/b · c/d with t1 = a / d and t2 = c / b.
ANumber& CFFractional::roHelpMultAssign(CFFractional& in_rX) {
  return roCrossCancelled([&](ANumber*& pT1, ANumber*& pT2) {
    pT1 = &(in_rX.roNumerator() / roDenominator());
    pT2 = &(roNumerator() / in_rX.roDenominator());
  });
}

// (a/b) / (c/d) with t1 = a / c and t2 = d / b (the sign of c moves into t1).
ANumber& CFFractional::roHelpDivAssign(CFFractional& in_rX) {
  return roCrossCancelled([&](ANumber*& pT1, ANumber*& pT2) {
    pT1 = &(in_rX.roNumerator() / roNumerator());
    pT2 = &(roDenominator() / in_rX.roDenominator());
  });
}

// n · c/d with t = n / d; n / (c/d) with t = n / c, times d.
ANumber& CFFractional::roHelpMultAssign(CFIntegerX& in_rN) {
  return roCrossCancelled([&](ANumber*& pT1, ANumber*& pT2) {
    pT1 = &(in_rN / roDenominator());
    pT2 = &roNumerator();
  });
}

ANumber& CFFractional::roHelpDivAssign(CFIntegerX& in_rN) {
  return roCrossCancelled([&](ANumber*& pT1, ANumber*& pT2) {
    pT1 = &(in_rN / roNumerator());
    pT2 = &roDenominator();
  });
}

// c/d · 2^k: only factors of two move, and one side keeps none.
ANumber& CFFractional::roMultByPwr2(slong in_sK) {
  if (in_sK == 0) return roClone();
  if (in_sK == std::numeric_limits<slong>::min())
    zb::Throw<zb::CTooBigArgument>("CFFractional::roMultByPwr2(long)");
  AFInteger& c = roNumerator();
  AFInteger& d = roDenominator();
  if (in_sK > 0) {
    const auto sT = static_cast<slong>(d.unTrailingZeros());
    const bool bPowerOfTwo = d.unBitLength() == static_cast<uint64>(sT) + 1;
    if (bPowerOfTwo && in_sK >= sT) return c.roMultByPwr2(in_sK - sT);
  }
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pNumerator;
    ANumber* pDenominator;
    {
      CToggleClassGuard toggle(rRef);
      if (in_sK > 0) {
        const auto sT = static_cast<slong>(d.unTrailingZeros());
        if (in_sK > sT) {
          pNumerator = &c.roMultByPwr2(in_sK - sT);
          pDenominator = sT == 0 ? static_cast<ANumber*>(&d) : &d.roMultByPwr2(-sT);
        } else {
          pNumerator = &c;
          pDenominator = &d.roMultByPwr2(-in_sK);
        }
      } else {
        const slong sM = -in_sK;
        const auto sT = static_cast<slong>(c.unTrailingZeros());
        if (sM > sT) {
          pNumerator = sT == 0 ? static_cast<ANumber*>(&c) : &c.roMultByPwr2(-sT);
          pDenominator = &d.roMultByPwr2(sM - sT);
        } else {
          pNumerator = &c.roMultByPwr2(in_sK);
          pDenominator = &d;
        }
      }
    }
    return roMake(rInteger(*pNumerator), rInteger(*pDenominator), rRef);
  });
}

std::ostream& CFFractional::Write(std::ostream& in_rStream) {
  roNumerator().Write(in_rStream) << '/';
  return roDenominator().Write(in_rStream);
}

// The text in a field of width W with the slash in column A (1-based; 0: right-aligned).
std::ostream& CFFractional::WriteFormatted(std::ostream& in_rStream, slong in_sWidth, slong in_sA,
                                           slong, slong) {
  if (in_sWidth <= 0) return in_rStream;
  const auto unW = static_cast<uint64>(in_sWidth);
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  char* pcField = static_cast<char*>(pvAllocObjectBlock(rRef, unW + 1));
  std::memset(pcField, '*', static_cast<std::size_t>(unW));
  std::ostringstream text;
  Write(text);
  const std::string sText = text.str();
  if (in_sA >= 0 && in_sA <= in_sWidth && sText.size() <= unW) {
    const auto sL = static_cast<sint64>(sText.size());
    const sint64 sSpare = in_sWidth - sL;
    const auto sSlash = static_cast<sint64>(sText.find('/')) + 1;
    const sint64 sE = in_sA > 0 ? sSlash - in_sA : 0;
    std::memset(pcField, ' ', static_cast<std::size_t>(unW));
    if (sE > 0) {
      // The numerator needs more than A - 1 columns: its head gives way to asterisks.
      std::memset(pcField, '*', static_cast<std::size_t>(in_sA - 1));
      std::memcpy(pcField + in_sA - 1, sText.data() + sSlash - 1,
                  static_cast<std::size_t>(sL - sSlash + 1));
    } else if (-sE <= sSpare) {
      const sint64 sShift = in_sA == 0 ? sSpare : -sE;
      std::memcpy(pcField + sShift, sText.data(), static_cast<std::size_t>(sL));
    } else {
      // The denominator does not fit behind column A: its tail gives way to asterisks.
      std::memcpy(pcField - sE, sText.data(), static_cast<std::size_t>(in_sWidth + sE));
      std::memset(pcField + in_sA, '*', static_cast<std::size_t>(in_sWidth - in_sA));
    }
  }
  in_rStream.write(pcField, static_cast<std::streamsize>(unW));
  rRef.Release(mark, 1);
  return in_rStream;
}

}  // namespace velmora
