// Real floating numbers from text: a decimal (or hexadecimal) integer mantissa with at most one
// point and an optional exponent of ten. The value M × 10^D is formed in a working layout at
// least 31 bits wider than M (10^D rounded into it, the product rounded once) and then rounded
// to the narrowest class that the written digits and the binary exponent call for.
#include <string>
#include <string_view>

#include "mpcore/quark_head.h"
#include "mpcore/quark_words.h"
#include "numbers/afreal_exact.h"
#include "numbers/exact/integer_magnitude.h"
#include "numbers/multi_views.h"
#include "numbers/real/afreal_float.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"
#include "runtime/word_buffer.h"

namespace velmora {

namespace {

[[noreturn]] void ThrowIllegal(std::string_view in_sText) {
  zb::Throw<zb::CIllegalTextInput>("AFRealFloat::roMake(char[]): Illegal string in_zSource == ",
                                   in_sText);
}

// Integer syntax without reading a value: sign, then digits or "0x" and hexadecimal digits.
bool bIsIntegerSyntax(std::string_view in_s, bool& out_bZero) {
  if (!in_s.empty() && (in_s.front() == '+' || in_s.front() == '-')) in_s.remove_prefix(1);
  bool bHex = false;
  if (in_s.size() >= 2 && in_s[0] == '0' && in_s[1] == 'x') {
    bHex = true;
    in_s.remove_prefix(2);
  }
  if (in_s.empty()) return false;
  out_bZero = true;
  for (const char c : in_s) {
    const bool bDigit = (c >= '0' && c <= '9') ||
                        (bHex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!bDigit) return false;
    if (c != '0') out_bZero = false;
  }
  return true;
}

// The parts of a floating text, found before anything is allocated.
struct SFloatText {
  std::string_view sBefore;  // mantissa digits before the point (with the sign)
  std::string_view sAfter;   // mantissa digits after the point
  std::string_view sExponent;
  bool bHasExponent = false;
  bool bZero = false;
};

SFloatText sSplit(std::string_view in_sText) {
  SFloatText t;
  const std::size_t unE = in_sText.find_first_of("eE");
  std::string_view sMantissa = in_sText;
  if (unE != std::string_view::npos) {
    if (unE == 0 || unE + 1 == in_sText.size()) ThrowIllegal(in_sText);
    sMantissa = in_sText.substr(0, unE);
    t.sExponent = in_sText.substr(unE + 1);
    t.bHasExponent = true;
  }
  const std::size_t unPoint = sMantissa.rfind('.');
  t.sBefore = sMantissa.substr(0, unPoint == std::string_view::npos ? sMantissa.size() : unPoint);
  if (unPoint != std::string_view::npos) t.sAfter = sMantissa.substr(unPoint + 1);
  // The mantissa with its point removed must be in integer syntax.
  std::string sDigits;
  sDigits.reserve(t.sBefore.size() + t.sAfter.size());
  sDigits.append(t.sBefore).append(t.sAfter);
  if (!bIsIntegerSyntax(sDigits, t.bZero)) ThrowIllegal(in_sText);
  if (!t.bZero && t.bHasExponent) {
    bool bIgnored = false;
    if (!bIsIntegerSyntax(t.sExponent, bIgnored)) ThrowIllegal(in_sText);
  }
  return t;
}

// The bit length of |x| of a value's binary exponent, from its words.
uint64 unExponentBitLength(const SQuark& in_r) {
  const ulong unE = in_r.unExponentWords();
  const bool bNegative = (in_r.puWords[unE - 1] & kQuarkSignBit) == 0;
  // The magnitude's words, most significant first, computed on the fly: for a negative x the
  // magnitude is the two's complement of the unbiased words.
  uint64 unBits = 0;
  ulong unBorrow = 1;
  for (ulong i = 0; i < unE; ++i) {
    ulong w = quark::unExponentWord(in_r.puWords, unE, i);
    if (bNegative) {
      const uint64 t = uint64{static_cast<ulong>(~w)} + unBorrow;
      w = static_cast<ulong>(t);
      unBorrow = static_cast<ulong>(t >> 32);
    }
    if (w != 0) unBits = 32 * uint64{i} + 32 - static_cast<uint64>(__builtin_clz(w));
  }
  return unBits;
}

constexpr uint64 kMaxExponentBits = 4096;

uint64 unBitLength64(uint64 in_un) { return in_un == 0 ? 0 : 64 - static_cast<uint64>(__builtin_clzll(in_un)); }

// Exponent words of the working value: enough for the binary exponent of M × 10^D.
ulong unWorkingExponentWords(const SIntegerMagnitude& in_rD, uint64 in_unW) {
  if (in_rD.bIsZero()) return 1;
  const uint64 unDBits = in_rD.unBitLength();
  uint64 unD = 0;
  const bool bSmall = in_rD.bFits64(unD);
  uint64 b;
  if (in_rD.bNonNegative) {
    if (!bSmall || unD > in_unW) {
      b = unDBits + 2;
    } else {
      b = unDBits + unBitLength64(in_unW / unD + 2);
    }
  } else if (bSmall && unD < in_unW && in_unW - unD > unD) {  // W + 2D > 0
    b = unDBits + unBitLength64(in_unW / unD + 4);
  } else {
    return static_cast<ulong>((unDBits + 3) / 32 + 1);
  }
  return static_cast<ulong>((b + 1) / 32 + 1);
}

}  // namespace

AFRealFloat& AFRealFloat::roMake(const char* in_zSource, CPoolRef& in_rPoolRef) {
  if (in_zSource == nullptr) ThrowIllegal("(null)");
  return roMake(std::string_view(in_zSource), in_rPoolRef);
}

AFRealFloat& AFRealFloat::roMake(std::string_view in_sSource, CPoolRef& in_rPoolRef) {
  const SFloatText text = sSplit(in_sSource);
  const CPoolMark mark(in_rPoolRef);
  if (text.bZero) return roMakeInBlock<CFReal4>(in_rPoolRef, sizeof(CFReal4), 0.0f);

  uint64 unW = 0;
  uint64 unE0 = 0, unM0 = 0;
  ulong* puV = nullptr;
  UQuarkHead workHead(1, 1);
  {
    CToggleClassGuard other(in_rPoolRef);
    // M: the mantissa's digits without the point.
    const uint64 unDigits = text.sBefore.size() + text.sAfter.size();
    auto* pzDigits = static_cast<char*>(pvPoolAlloc(in_rPoolRef, unDigits + 1));
    for (uint64 i = 0; i < text.sBefore.size(); ++i) pzDigits[i] = text.sBefore[i];
    for (uint64 i = 0; i < text.sAfter.size(); ++i) pzDigits[text.sBefore.size() + i] = text.sAfter[i];
    pzDigits[unDigits] = '\0';
    AFInteger& rM = AFInteger::roMake(std::string_view(pzDigits, unDigits), in_rPoolRef);
    const SIntegerMagnitude m(rM);
    unW = m.unBitLength();

    // D = X - F, exactly.
    const auto unF = static_cast<ulong>(text.sAfter.size());
    AFInteger* pD;
    if (text.bHasExponent) {
      AFInteger& rX = AFInteger::roMake(text.sExponent, in_rPoolRef);
      pD = &static_cast<AFInteger&>(static_cast<ANumber&>(rX) - unF);
    } else {
      pD = &AFInteger::roMake(unF, unF == 0, in_rPoolRef);
    }
    const SIntegerMagnitude d(*pD);
    // Each bit of D costs a squaring whose mantissa grows by two words per limb of D, so the
    // power costs the cube of D's length: a decimal exponent beyond 4096 bits (about 1233
    // digits) would keep the reader busy for minutes to hours, and such a text is refused.
    if (d.unBitLength() > kMaxExponentBits) ThrowIllegal(in_sSource);

    unE0 = text.bHasExponent ? unWorkingExponentWords(d, unW) : 1;
    unM0 = (unW + 31) / 32 + 1;
    if (unE0 > 0x3FFFFFFF || unM0 > 0x3FFFFFFF) ThrowIllegal(in_sSource);
    workHead = UQuarkHead(static_cast<ulong>(unE0), static_cast<ulong>(unM0));
    CFRealX& rV = CFRealX::roAllocate(workHead, in_rPoolRef);
    CRealXView v(rV);
    if (rM.unTypeCode() == rClassInfo(EClass::CFInteger4).unTypeCode) {
      v->roAssign(SQuarkM1(static_cast<CFInteger4&>(rM).sValue));
    } else {
      v->roAssign(static_cast<CFIntegerX&>(rM));
    }
    CFRealX& rP = CFRealX::roMake(workHead, slong{10}, in_rPoolRef);
    CRealXView p(rP);
    p->roPowerUpdate(*pD);
    v->roMultUpdate(*p);
    puV = rV.puWords();
  }
  // The result, in the class current on entry, from V.
  const SQuark v(workHead, puV);
  const uint64 unB = v.bIsZero() ? 1 : unExponentBitLength(v) + 1;
  const auto unResultE = static_cast<ulong>((unB + 31) / 32);
  AFRealFloat* pResult;
  const auto Real4 = [&]() -> AFRealFloat* {
    const float f = v.fGetFloat();
    return &roMakeInBlock<CFReal4>(in_rPoolRef, sizeof(CFReal4), f == 0.0f ? 0.0f : f);
  };
  const auto Real8 = [&]() -> AFRealFloat* {
    const double d = v.dGetDouble();
    return &roMakeInBlock<CFReal8>(in_rPoolRef, sizeof(CFReal8), d == 0.0 ? 0.0 : d);
  };
  const auto RealX = [&](ulong in_unM) -> AFRealFloat* {
    CFRealX& r = CFRealX::roAllocate(UQuarkHead(unResultE, in_unM), in_rPoolRef);
    CRealXView view(r);
    view->roAssign(v);
    return &r;
  };
  if (unW <= 24) {
    pResult = unB <= 8 ? Real4() : unB <= 11 ? Real8() : RealX(1);
  } else if (unW <= 53) {
    pResult = unB <= 11 ? Real8() : RealX(2);
  } else {
    pResult = RealX(static_cast<ulong>((unW + 31) / 32));
  }
  in_rPoolRef.Release(mark, 0);
  return *pResult;
}

}  // namespace velmora
