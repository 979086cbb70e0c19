/*
 * Supplies the shared element-type objects and picks the right one for a request: the partner of a
 * type, the type that can hold a result of two operands, or the type for given bit lengths. Single
 * and double answers are fixed objects, while a multi-precision answer is one of two objects whose
 * layout is rewritten for each request. A returned multi-precision reference therefore keeps its
 * layout only until the next request of the same kind, real or complex. CIsotopCopy::Assign takes
 * a private copy that later requests leave alone.
 */
#include "elements/isotop.h"

#include <cstring>
#include <new>

#include "runtime/exceptions.h"

namespace velmora {

// Constant initialization makes these usable from the constructors of static objects in other
// translation units.
constinit CIsotopReal4 theIsotopReal4;
constinit CIsotopReal8 theIsotopReal8;
constinit CIsotopRealX theIsotopRealX;
constinit CIsotopCompl4 theIsotopCompl4;
constinit CIsotopCompl8 theIsotopCompl8;
constinit CIsotopComplX theIsotopComplX;
constinit CWordBuffer theIsotopScratch(0);

namespace {

// Only the layout and the words per element change here. The strides stay counted in words of the
// previous layout, so set them again, with roSetAtom or roSetStride, before walking a run.
AIsotop& rMultiInstance(bool in_bReal, ulong in_unE, ulong in_unM) {
  if (in_bReal) {
    theIsotopRealX.SetLayout(in_unE, in_unM);
    return theIsotopRealX;
  }
  theIsotopComplX.SetLayout(in_unE, in_unM);
  return theIsotopComplX;
}

// The precision rank (0 single, 1 double, 2 multi) and the layout a type contributes to a
// multi-precision result: its own for multi-precision, {1, 2} for double, nothing for single.
struct SPrecision {
  int iRank;
  ulong unE;
  ulong unM;
};

SPrecision sPrecisionOf(const AIsotop& in_r) {
  switch (in_r.unElementType()) {
    case kElementReal4:
    case kElementCompl4: return {0, 0, 0};
    case kElementReal8:
    case kElementCompl8: return {1, 1, 2};
    default: {
      // Both lengths are reported as 32 times a word count, so the divisions are exact.
      const ulong unE = in_r.unGetExponentLength() / 32, unM = in_r.unGetMantissaLength() / 32;
      return {2, unE, unM};
    }
  }
}

// Complex when either is, the wider precision, and for a multi-precision result the larger
// exponent and mantissa word counts taken separately.
AIsotop& rResultIsotop(const AIsotop& in_rA, const AIsotop& in_rB) {
  const bool bReal = in_rA.bIsReal() && in_rB.bIsReal();
  // Both operands are reduced to values first, because either may be the shared instance that
  // rMultiInstance is about to reconfigure.
  const SPrecision a = sPrecisionOf(in_rA), b = sPrecisionOf(in_rB);
  const int iRank = a.iRank > b.iRank ? a.iRank : b.iRank;
  // The cast gives both arms the common base type; the two classes are siblings and would not
  // convert to each other.
  if (iRank == 0) return bReal ? static_cast<AIsotop&>(theIsotopReal4) : theIsotopCompl4;
  if (iRank == 1) return bReal ? static_cast<AIsotop&>(theIsotopReal8) : theIsotopCompl8;
  // For example, {3, 1} with {1, 4} gives {3, 4}, and {2, 1} with a double gives {2, 2}.
  return rMultiInstance(bReal, a.unE > b.unE ? a.unE : b.unE, a.unM > b.unM ? a.unM : b.unM);
}

}  // namespace

// Partner types.
AIsotop& CIsotopReal4::roGetRealIsotop() { return theIsotopReal4; }
AIsotop& CIsotopReal4::roGetComplexIsotop() { return theIsotopCompl4; }
AIsotop& CIsotopReal4::roGetWiderIsotop() { return theIsotopReal8; }
AIsotop& CIsotopReal8::roGetRealIsotop() { return theIsotopReal8; }
AIsotop& CIsotopReal8::roGetComplexIsotop() { return theIsotopCompl8; }
// One exponent word and two mantissa words (32 and 64 bits) cover the 11 and 53 bits of a double.
AIsotop& CIsotopReal8::roGetWiderIsotop() { return rMultiInstance(true, 1, 2); }
AIsotop& CIsotopCompl4::roGetRealIsotop() { return theIsotopReal4; }
AIsotop& CIsotopCompl4::roGetComplexIsotop() { return theIsotopCompl4; }
AIsotop& CIsotopCompl4::roGetWiderIsotop() { return theIsotopCompl8; }
AIsotop& CIsotopCompl8::roGetRealIsotop() { return theIsotopReal8; }
AIsotop& CIsotopCompl8::roGetComplexIsotop() { return theIsotopCompl8; }
AIsotop& CIsotopCompl8::roGetWiderIsotop() { return rMultiInstance(false, 1, 2); }
// The layout is read before the instance is reconfigured: this may be that instance.
AIsotop& CIsotopRealX::roGetRealIsotop() {
  return rMultiInstance(true, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopRealX::roGetComplexIsotop() {
  return rMultiInstance(false, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopRealX::roGetWiderIsotop() {
  // Widening adds exponent range only; the mantissa keeps its length. Called on the shared
  // instance it changes that object itself, so repeated calls go from {1, 2} to {2, 2} to {3, 2}.
  return rMultiInstance(true, head.unExponentWords + 1, head.unMantissaWords);
}
AIsotop& CIsotopComplX::roGetRealIsotop() {
  return rMultiInstance(true, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopComplX::roGetComplexIsotop() {
  return rMultiInstance(false, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopComplX::roGetWiderIsotop() {
  return rMultiInstance(false, head.unExponentWords + 1, head.unMantissaWords);
}

// The result-type group: one symmetric rule for all 36 pairs.
#define VELMORA_ISOTOP_RESULT_PAIR(receiver, caller)                   \
  AIsotop& receiver::roHelpGetResultIsotop(caller& in_rCaller) {       \
    return rResultIsotop(in_rCaller, *this);                           \
  }
#define VELMORA_ISOTOP_RESULT_ROW(receiver)                 \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopComplX)       \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopCompl8)       \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopCompl4)       \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopRealX)        \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopReal8)        \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopReal4)
VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_RESULT_ROW)
#undef VELMORA_ISOTOP_RESULT_ROW
#undef VELMORA_ISOTOP_RESULT_PAIR

CIsotopCopy& CIsotopCopy::Assign(const AIsotop& in_rSource) {
  // Copying the held object onto itself would construct it from the storage being overwritten.
  if (&in_rSource == pIsotop) return *this;
  // The previous object is replaced without a destructor call, which is sound because element-type
  // objects own nothing. pIsotop points into this object's own storage, which is why copying a
  // CIsotopCopy has to come through here and not copy the pointer.
  void* pv = aStorage;
  switch (in_rSource.unElementType()) {
    case kElementReal4: pIsotop = ::new (pv) CIsotopReal4(static_cast<const CIsotopReal4&>(in_rSource)); break;
    case kElementReal8: pIsotop = ::new (pv) CIsotopReal8(static_cast<const CIsotopReal8&>(in_rSource)); break;
    case kElementRealX: pIsotop = ::new (pv) CIsotopRealX(static_cast<const CIsotopRealX&>(in_rSource)); break;
    case kElementCompl4: pIsotop = ::new (pv) CIsotopCompl4(static_cast<const CIsotopCompl4&>(in_rSource)); break;
    case kElementCompl8: pIsotop = ::new (pv) CIsotopCompl8(static_cast<const CIsotopCompl8&>(in_rSource)); break;
    default: pIsotop = ::new (pv) CIsotopComplX(static_cast<const CIsotopComplX&>(in_rSource)); break;
  }
  return *this;
}

AIsotop& roGetIsotop(ulong in_unExponentBits, ulong in_unMantissaBits, bool in_bReal) {
  const ulong e = in_unExponentBits, m = in_unMantissaBits;
  // Exponent words, rounded up: 32 bits give 1, 33 give 2. The 64-bit sum keeps lengths near the
  // top of the range from wrapping.
  const ulong c = static_cast<ulong>((uint64{e} + 31) / 32);
  const auto Single = [&]() -> AIsotop& {
    return in_bReal ? static_cast<AIsotop&>(theIsotopReal4) : theIsotopCompl4;
  };
  const auto Double = [&]() -> AIsotop& {
    return in_bReal ? static_cast<AIsotop&>(theIsotopReal8) : theIsotopCompl8;
  };
  // The mantissa picks the branch and the exponent may push the type up: 24 bits with an exponent
  // of 8 is single, with 9 double, with 12 multi-precision {1, 1}.
  if (m <= 24) {
    if (e <= 8) return Single();
    if (e <= 11) return Double();
    return rMultiInstance(in_bReal, c, 1);
  }
  if (m <= 53) {
    if (e <= 11) return Double();
    return rMultiInstance(in_bReal, c, m <= 32 ? 1 : 2);
  }
  // A length of 0 exponent bits can reach this point and makes c zero, so one word is the minimum.
  // With 8 and 100 bits the layout is {1, 4}.
  return rMultiInstance(in_bReal, c > 1 ? c : 1, static_cast<ulong>((uint64{m} + 31) / 32));
}

}  // namespace velmora
