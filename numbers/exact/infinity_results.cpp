/*
 * Makes the fresh numbers that arithmetic with infinities returns, and prints an infinity's text
 * into a field of fixed width. The zeros are chosen by overload on the operand's type, so a caller
 * passes the operand itself. For the multi-precision types its word counts are read as well, and
 * two private helpers build a cleared block of that layout.
 */
#include "numbers/exact/infinity_results.h"

#include <cstring>
#include <string_view>

#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"

namespace velmora {

ANumber& roNewInfUnsigned() {
  return roMakeInBlock<CInfUnsigned>(rCurrentPoolRef(), sizeof(CInfUnsigned));
}

ANumber& roNewInfSigned(bool in_bPositive) {
  return roMakeInBlock<CInfSigned>(rCurrentPoolRef(), sizeof(CInfSigned), in_bPositive);
}

ANumber& roNewIntegerZero() {
  return roMakeInBlock<CFInteger4>(rCurrentPoolRef(), sizeof(CFInteger4), slong{0});
}

// The argument is unnamed because only its type matters, to select the overload.
ANumber& roNewZeroOf(const CFReal4&) {
  return roMakeInBlock<CFReal4>(rCurrentPoolRef(), sizeof(CFReal4), 0.0f);
}

ANumber& roNewZeroOf(const CFReal8&) {
  return roMakeInBlock<CFReal8>(rCurrentPoolRef(), sizeof(CFReal8), 0.0);
}

namespace {

// Multi-precision zeros of a layout: every word 0, the first mantissa word among them.
ANumber& roNewRealXZero(ulong in_unE, ulong in_unM) {
  const uint64 unBytes = CFRealX::unBlockBytes(in_unE, in_unM);
  CFRealX& rZero = roMakeInBlock<CFRealX>(rCurrentPoolRef(), unBytes, in_unE, in_unM);
  // The header is already constructed, so the fill covers just the bytes behind it; leaving out
  // the subtraction would write past the block.
  std::memset(rZero.puWords(), 0, static_cast<std::size_t>(unBytes - sizeof(CFRealX)));
  return rZero;
}

ANumber& roNewComplexXZero(ulong in_unE, ulong in_unM) {
  const uint64 unBytes = CFComplexX::unBlockBytes(in_unE, in_unM);
  CFComplexX& rZero = roMakeInBlock<CFComplexX>(rCurrentPoolRef(), unBytes, in_unE, in_unM);
  // Starting at the real part and running to the end of the block, one fill covers the imaginary
  // words too.
  std::memset(rZero.puRe(), 0, static_cast<std::size_t>(unBytes - sizeof(CFComplexX)));
  return rZero;
}

ANumber& roNewComplex4Zero() {
  return roMakeInBlock<CFComplex4>(rCurrentPoolRef(), sizeof(CFComplex4), 0.0f, 0.0f);
}

ANumber& roNewComplex8Zero() {
  return roMakeInBlock<CFComplex8>(rCurrentPoolRef(), sizeof(CFComplex8), 0.0, 0.0);
}

}  // namespace

ANumber& roNewZeroOf(const CFRealX& in_rX) {
  return roNewRealXZero(in_rX.oHead.unExponentWords, in_rX.oHead.unMantissaWords);
}
ANumber& roNewZeroOf(const CFComplex4&) { return roNewComplex4Zero(); }
ANumber& roNewZeroOf(const CFComplex8&) { return roNewComplex8Zero(); }
ANumber& roNewZeroOf(const CFComplexX& in_rX) {
  return roNewComplexXZero(in_rX.oHead.unExponentWords, in_rX.oHead.unMantissaWords);
}

ANumber& roNewComplexZeroOf(const CFReal4&) { return roNewComplex4Zero(); }
ANumber& roNewComplexZeroOf(const CFReal8&) { return roNewComplex8Zero(); }
// The word counts come from a real number, but the block is sized and built as a complex one.
ANumber& roNewComplexZeroOf(const CFRealX& in_rX) {
  return roNewComplexXZero(in_rX.oHead.unExponentWords, in_rX.oHead.unMantissaWords);
}
ANumber& roNewComplexZeroOf(const CFComplex4&) { return roNewComplex4Zero(); }
ANumber& roNewComplexZeroOf(const CFComplex8&) { return roNewComplex8Zero(); }
ANumber& roNewComplexZeroOf(const CFComplexX& in_rX) {
  return roNewComplexXZero(in_rX.oHead.unExponentWords, in_rX.oHead.unMantissaWords);
}

std::ostream& WriteInfinityField(std::ostream& in_rStream, slong in_sWidth, const char* in_zText) {
  // This must come before the cast, which would turn a negative width into a huge unsigned one.
  if (in_sWidth <= 0) return in_rStream;
  const std::string_view sText(in_zText);
  const auto unWidth = static_cast<std::size_t>(in_sWidth);
  // A four-character text gets two leading spaces in width 6 and none in width 4; in width 3 the
  // field is three asterisks.
  if (unWidth < sText.size()) {
    for (std::size_t i = 0; i < unWidth; ++i) in_rStream.put('*');
    return in_rStream;
  }
  for (std::size_t i = sText.size(); i < unWidth; ++i) in_rStream.put(' ');
  return in_rStream << sText;
}

}  // namespace velmora
