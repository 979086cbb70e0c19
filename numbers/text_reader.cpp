// The text form of numbers: after trimming blanks, the first rule that applies chooses the form
// (infinity, fraction, complex, floating, integer). Every failure leaves the pool as it was: the
// blocks of both allocation classes made since the entry mark are freed and the class restored.
#include <cstring>
#include <string_view>

#include "elements/isotop.h"
#include "numbers/afreal_exact.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/afreal_float.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

// Callers hand over the text as received, blanks included, so the location text shows the whole
// input and not the trimmed part.
[[noreturn]] void ThrowIllegal(std::string_view in_sText) {
  zb::Throw<zb::CIllegalTextInput>("ANumber::roMake(char[]): Illegal string in_zSource == ",
                                   in_sText);
}


// The caller has already found INF or inf in the text, so the length settles the rest: three
// characters can only be the bare word, and four with a leading sign can only be the signed one.
// INF+ fails because its sign is not in front.
ANumber& roInfinity(std::string_view in_sTrimmed, std::string_view in_sText, CPoolRef& in_rRef) {
  if (in_sTrimmed.size() == 3) return roMakeInBlock<CInfUnsigned>(in_rRef, sizeof(CInfUnsigned));
  if (in_sTrimmed.size() == 4 && (in_sTrimmed[0] == '+' || in_sTrimmed[0] == '-'))
    return roMakeInBlock<CInfSigned>(in_rRef, sizeof(CInfSigned), in_sTrimmed[0] == '+');
  ThrowIllegal(in_sText);
}

ANumber& roFraction(std::string_view in_sTrimmed, std::string_view in_sText, CPoolRef& in_rRef,
                    const CPoolMark& in_Mark) {
  const std::size_t unSlash = in_sTrimmed.find('/');
  // Both sides need at least one character, so /3 and 3/ are illegal. Only the first slash splits
  // the text; a second one ends up in the denominator's text.
  if (unSlash == 0 || unSlash + 1 == in_sTrimmed.size()) ThrowIllegal(in_sText);
  ANumber* pQuotient;
  {
    CToggleClassGuard other(in_rRef);
    AFInteger& rD = AFInteger::roMake(in_sTrimmed.substr(unSlash + 1), in_rRef);
    // The sign belongs to the numerator: 3/-4 is rejected here, before the numerator is read.
    if (!rD.bIsPositive()) ThrowIllegal(in_sText);
    AFInteger& rN = AFInteger::roMake(in_sTrimmed.substr(0, unSlash), in_rRef);
    pQuotient = &(static_cast<ANumber&>(rN) / static_cast<ANumber&>(rD));
  }
  // The clone is made after the guard's scope has ended, so the result does not share an
  // allocation class with the operands and the quotient, which are only working values.
  auto& rResult = static_cast<ANumber&>(pQuotient->roClone(in_rRef));
  in_rRef.Release(in_Mark, 0);
  return rResult;
}

ANumber& roComplex(std::string_view in_sTrimmed, std::string_view in_sText, CPoolRef& in_rRef,
                   const CPoolMark& in_Mark) {
  const std::size_t unComma = in_sTrimmed.find(',');
  // In (1,2) the comma is at 2 and the size is 5, which passes; (,2) fails the test for a real
  // part and (1,) the one for an imaginary part.
  if (in_sTrimmed.front() != '(' || in_sTrimmed.back() != ')' || unComma < 2 ||
      unComma + 2 >= in_sTrimmed.size())
    ThrowIllegal(in_sText);
  AFRealFloat* pRe;
  AFRealFloat* pIm;
  {
    CToggleClassGuard other(in_rRef);
    pRe = &AFRealFloat::roMake(in_sTrimmed.substr(1, unComma - 1), in_rRef);
    pIm = &AFRealFloat::roMake(in_sTrimmed.substr(unComma + 1, in_sTrimmed.size() - unComma - 2),
                               in_rRef);
  }
  const CIsotopCopy re(pRe->roGetIsotop());
  const CIsotopCopy im(pIm->roGetIsotop());
  // The parts may differ in type, so their common result type is found first and then its complex
  // counterpart.
  CIsotopCopy complex(re->roGetResultIsotop(*im).roGetComplexIsotop());
  // The zero is made before the assignment, which is given the three isotop copies and not
  // pResult; keep this order, and release only after the parts have been read.
  ANumber* pResult = ANumber::roMakeZero(*complex, in_rRef);
  re->ComplexAssignNNN(*im, *complex);
  in_rRef.Release(in_Mark, 0);
  return *pResult;
}

// The order of the tests matters: (1.5,2) has a dot but must reach the complex rule, and a slash
// wins over a comma. A text with none of the marks, such as 1e5, goes to the integer reader.
ANumber& roParse(std::string_view in_sText, CPoolRef& in_rRef) {
  if (in_sText.empty())
    zb::Throw<zb::CIllegalTextInput>("ANumber::roMake(char[]): Empty string in_zSource");
  // Only the space character is trimmed; a tab stays in the text. Once this search succeeds, the
  // search from the end must succeed too.
  const std::size_t unFirst = in_sText.find_first_not_of(' ');
  if (unFirst == std::string_view::npos)
    zb::Throw<zb::CIllegalTextInput>("ANumber::roMake(char[]): Blank string in_zSource");
  const std::size_t unLast = in_sText.find_last_not_of(' ');
  const std::string_view sTrimmed = in_sText.substr(unFirst, unLast - unFirst + 1);

  // Taken before the first number is made, so that the mark covers whatever the chosen form
  // allocates.
  const CPoolMarkGuard guard(in_rRef);
  const CPoolMark& mark = guard.GetMark();
  if (sTrimmed.find("INF") != std::string_view::npos || sTrimmed.find("inf") != std::string_view::npos)
    return roInfinity(sTrimmed, in_sText, in_rRef);
  if (sTrimmed.find('/') != std::string_view::npos) return roFraction(sTrimmed, in_sText, in_rRef, mark);
  if (sTrimmed.find(',') != std::string_view::npos) return roComplex(sTrimmed, in_sText, in_rRef, mark);
  if (sTrimmed.find('.') != std::string_view::npos) {
    AFRealFloat& rResult = AFRealFloat::roMake(sTrimmed, in_rRef);
    in_rRef.Release(mark, 0);
    return rResult;
  }
  AFInteger& rResult = AFInteger::roMake(sTrimmed, in_rRef);
  in_rRef.Release(mark, 0);
  return rResult;
}

}  // namespace

ANumber& ANumber::roMake(const char* in_zSource, CPoolRef& in_rPoolRef) {
  // Tested first because a string_view must not be built from a null pointer.
  if (in_zSource == nullptr)
    zb::Throw<zb::CIllegalTextInput>("ANumber::roMake(char[]): in_zSource == NULL");
  return roParse(std::string_view(in_zSource), in_rPoolRef);
}

// The characters are read within the given length only (a Fortran argument carries no NUL); a
// NUL inside them is an ordinary, illegal character.
ANumber& ANumber::roMake(const char* in_zSource, int in_iLength, CPoolRef& in_rPoolRef) {
  if (in_zSource == nullptr)
    zb::Throw<zb::CIllegalTextInput>("ANumber::roMake(char[]): in_zSource == NULL");
  // A zero or negative length becomes 0 and is reported as an empty string; a plain cast would
  // turn -1 into a huge size.
  const std::size_t unLength = in_iLength > 0 ? static_cast<std::size_t>(in_iLength) : 0;
  return roParse(std::string_view(in_zSource, unLength), in_rPoolRef);
}

}  // namespace velmora
