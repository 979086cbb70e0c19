// The infinities' result tables: as the left operand they decide from the right operand's
// predicates; as the right operand they answer the second stages the left operand's class calls.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// A result as text: the class, then the sign of an infinity or the value of a finite number.
std::string sDescribe(const ANumber& in_rN) {
  std::ostringstream s;
  s << in_rN.zClassName();
  // The type code selects the branch, and each downcast below happens only after its class's code
  // has matched.
  const ulong unCode = in_rN.unTypeCode();
  if (unCode == rClassInfo(EClass::CInfSigned).unTypeCode) {
    s << (static_cast<const CInfSigned&>(in_rN).bPositive ? "+" : "-");
  } else if (unCode == rClassInfo(EClass::CFInteger4).unTypeCode) {
    // The value is printed in full, so a table can tell "CFInteger4 7" from "CFInteger4 -7".
    s << ' ' << static_cast<const CFInteger4&>(in_rN).sValue;
  } else if (unCode == rClassInfo(EClass::CFIntegerX).unTypeCode) {
    const auto& x = static_cast<const CFIntegerX&>(in_rN);
    // Only the limb count and the lowest limb are shown: 2^31 in one limb reads "1:2147483648".
    s << ' ' << x.sLimbCount << ':' << x.puLimbs()[0];
  } else if (unCode == rClassInfo(EClass::CFReal8).unTypeCode) {
    // A negative zero would print as "-0", so an expected "CFReal8 0" also demands a positive
    // zero.
    s << ' ' << static_cast<const CFReal8&>(in_rN).dValue;
  } else if (unCode == rClassInfo(EClass::CFRealX).unTypeCode) {
    const auto& x = static_cast<const CFRealX&>(in_rN);
    // The word counts are part of the text, so the tables also check which precision a zero result
    // carries, as in "CFRealX{2,3} 0".
    s << '{' << x.oHead.unExponentWords << ',' << x.oHead.unMantissaWords << '}'
      << (x.bIsZero() ? " 0" : " x");
  } else if (unCode == rClassInfo(EClass::CFComplexX).unTypeCode) {
    const auto& x = static_cast<const CFComplexX&>(in_rN);
    s << '{' << x.oHead.unExponentWords << ',' << x.oHead.unMantissaWords << '}'
      << (x.bIsZero() ? " 0" : " z");
  } else if (in_rN.bIsFinite()) {
    // Other finite classes show only whether they are zero. The unsigned infinity is not finite
    // and so leaves just its class name.
    s << (in_rN.bIsZero() ? " 0" : " x");
  }
  return s.str();
}

// Turns whatever a call yields into one string, so that results, truth values, quotient pairs and
// exceptions can share a table. The return type picks the branch at compile time, and the branches
// not taken are never instantiated for that type.
template <class F>
std::string sOutcome(F in_Call) {
  try {
    if constexpr (std::is_same_v<decltype(in_Call()), bool>) {
      return in_Call() ? "true" : "false";
    } else if constexpr (std::is_same_v<decltype(in_Call()), SIntDivPair>) {
      const SIntDivPair pair = in_Call();
      // Quotient first, then remainder: 7 divided by +inf reads "CFInteger4 0 | CFInteger4 7".
      return sDescribe(*pair.pQuotient) + " | " + sDescribe(*pair.pRemainder);
    } else {
      return sDescribe(in_Call());
    }
  } catch (const zb::AException& e) {
    // The library's exceptions become text such as "throw 605", which makes an expected failure an
    // ordinary table row. Exceptions of other types pass through.
    return "throw " + std::to_string(e.iCode());
  }
}

struct SCase {
  const char* zCase;
  std::function<std::string()> outcome;
  const char* zExpected;
};

// The expression is wrapped in a closure and evaluated only when Check calls it, so a throw lands
// inside sOutcome and not in the table's construction. decltype(auto) keeps a returned reference a
// reference, which the choice of branch and the virtual calls on the result rely on. A comma in
// the expression must stand inside parentheses, or the preprocessor splits the argument.
#define CASE(text, expr, expected) \
  { text, [&] { return sOutcome([&]() -> decltype(auto) { return expr; }); }, expected }

// Holds the three infinities and finite operands of the various number classes, zeros among them.
// Operands of fixed size are plain members; those with trailing words or embedded parts are built
// in pool blocks by SetUp before each test.
class Infinity : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    // One exponent word and two mantissa words; these counts reappear as {1,2} in the expected
    // text.
    rx = &roMakeInBlock<CFRealX>(*CPoolRef::pCurrent, CFRealX::unBlockBytes(1, 2), 1u, 2u);
    rx->puWords()[0] = 0x80000002u;
    rx->puWords()[1] = 0xC0000000u;  // 3.0
    rx->puWords()[2] = 0;
    rxZero = &roMakeInBlock<CFRealX>(*CPoolRef::pCurrent, CFRealX::unBlockBytes(2, 3), 2u, 3u);
    // Two exponent words plus three mantissa words make five, and all of them are cleared to give
    // zero. The sizes differ from those of rx, so a result's precision shows which operand it came
    // from.
    for (ulong i = 0; i < 5; ++i) rxZero->puWords()[i] = 0;
    // The block is sized for the fraction and both of its integers, which are then constructed in
    // place inside it. The parts 1 and 3 are already in lowest terms.
    q = &roMakeInBlock<CFFractional>(*CPoolRef::pCurrent,
                                     sizeof(CFFractional) + 2 * sizeof(CFInteger4));
    ::new (q->pvNumeratorStorage()) CFInteger4(1);
    ::new (q->pvDenominatorStorage()) CFInteger4(3);
    ix = &roMakeInBlock<CFIntegerX>(*CPoolRef::pCurrent, CFIntegerX::unBlockBytes(2), 2);
    // The lowest limb comes first, so 0 followed by 1 is 2^32, a value that needs the second limb.
    ix->puLimbs()[0] = 0;
    ix->puLimbs()[1] = 1;
  }

  void Check(const SCase* in_pCases, std::size_t in_unCount) {
    // A failed row does not stop the loop, and the row's own text names it in the message.
    for (std::size_t i = 0; i < in_unCount; ++i)
      EXPECT_EQ(in_pCases[i].outcome(), in_pCases[i].zExpected) << in_pCases[i].zCase;
  }

  CInfUnsigned U;
  CInfSigned P{true}, M{false};
  CFReal4 r4{-1.5f}, r4Zero{0.0f};
  // The double zero is negative, so the rows for 0 * infinity also check that -0.0 counts as zero.
  CFReal8 r8{3.0}, r8Neg{-2.0}, r8Zero{-0.0};
  CFComplex4 c4Zero{0.0f, -0.0f};
  CFComplex8 c8{2.0, 1.0};
  CFInteger4 i4{7}, five{5};
  // These four point into pool blocks and are set in SetUp; nothing in the fixture releases them.
  CFRealX* rx = nullptr;
  CFRealX* rxZero = nullptr;
  CFFractional* q = nullptr;
  CFIntegerX* ix = nullptr;
};

// An infinity without direction absorbs finite operands in sums and nonzero ones in products.
// Adding, subtracting or comparing it with an infinity throws 605, a product with zero 603, and a
// quotient of infinities 602. Division by zero is no error here and gives the unsigned infinity
// again.
TEST_F(Infinity, UnsignedOnTheLeft) {
  const SCase cases[] = {
      CASE("Re(U)", U.roRe(), "throw 608"),
      CASE("Im(U)", U.roIm(), "throw 608"),
      CASE("|U|", U.roAbs(), "CInfSigned+"),
      CASE("conj U", U.roConj(), "CInfUnsigned"),
      CASE("-U", -U, "CInfUnsigned"),
      CASE("U * 2^3", U.roMultByPwr2(3), "CInfUnsigned"),
      CASE("U == 3.0", U.operator==(r8), "false"),
      CASE("U == +inf", U.operator==(P), "throw 605"),
      CASE("U == U", U.operator==(U), "throw 605"),
      CASE("U == 5", U.operator==(slong{5}), "false"),
      CASE("U + 3.0", U + r8, "CInfUnsigned"),
      CASE("U + +inf", U + P, "throw 605"),
      CASE("U - U", U - U, "throw 605"),
      CASE("U - 5", U - slong{5}, "CInfUnsigned"),
      CASE("U * 0.0", U * r8Zero, "throw 603"),
      CASE("U * 3.0", U * r8, "CInfUnsigned"),
      CASE("U * +inf", U * P, "CInfUnsigned"),
      CASE("U * 0", U * slong{0}, "throw 603"),
      CASE("U * 0u", U * ulong{0}, "throw 603"),
      CASE("U * 2u", U * ulong{2}, "CInfUnsigned"),
      CASE("U / 0.0", U / r8Zero, "CInfUnsigned"),
      CASE("U / +inf", U / P, "throw 602"),
      CASE("U / 0", U / slong{0}, "CInfUnsigned"),
  };
  Check(cases, std::size(cases));
}

// A finite number divided by the unsigned infinity gives zero, but a real operand yields a complex
// zero of matching precision: CFReal4 leads to CFComplex4, and CFRealX{1,2} to CFComplexX{1,2}.
// Exact operands, the fraction included, give the integer 0.
TEST_F(Infinity, UnsignedOnTheRight) {
  const SCase cases[] = {
      CASE("3.0 == U", r8.operator==(U), "false"),
      CASE("3.0 + U", r8 + U, "CInfUnsigned"),
      CASE("3.0 - U", r8 - U, "CInfUnsigned"),
      CASE("5 - U", five - U, "CInfUnsigned"),
      CASE("0.0 * U", r8Zero * U, "throw 603"),
      CASE("(0,0) * U", c4Zero * U, "throw 603"),
      CASE("0.0X * U", *rxZero * U, "throw 603"),
      CASE("3.0 * U", r8 * U, "CInfUnsigned"),
      CASE("1/3 * U", *q * U, "CInfUnsigned"),
      CASE("-1.5f / U", r4 / U, "CFComplex4 0"),
      CASE("3.0 / U", r8 / U, "CFComplex8 0"),
      CASE("3.0X / U", *rx / U, "CFComplexX{1,2} 0"),
      CASE("(2+i) / U", c8 / U, "CFComplex8 0"),
      CASE("7 / U", i4 / U, "CFInteger4 0"),
      CASE("1/3 / U", *q / U, "CFInteger4 0"),
      CASE("2^32 / U", *ix / U, "CFInteger4 0"),
  };
  Check(cases, std::size(cases));
}

// Real operands keep the result signed, with the sign following the usual product rule: -inf * -2
// is +inf. A complex operand in a sum, product or quotient leaves only the unsigned infinity, as
// does division by zero. Infinities of opposite sign can be compared, while equal signs or the
// unsigned infinity throw 605.
TEST_F(Infinity, SignedOnTheLeft) {
  const SCase cases[] = {
      CASE("Re(+inf)", P.roRe(), "CInfSigned+"),
      CASE("Im(+inf)", P.roIm(), "CFInteger4 0"),
      CASE("|-inf|", M.roAbs(), "CInfSigned+"),
      CASE("|+inf|", P.roAbs(), "CInfSigned+"),
      CASE("conj -inf", M.roConj(), "CInfSigned-"),
      CASE("-(+inf)", -P, "CInfSigned-"),
      CASE("+inf == +inf", P.operator==(P), "throw 605"),
      CASE("+inf == -inf", P.operator==(M), "false"),
      CASE("+inf == U", P.operator==(U), "throw 605"),
      CASE("+inf == 5", P.operator==(slong{5}), "false"),
      CASE("+inf == 3.0", P.operator==(r8), "false"),
      CASE("+inf + 3.0", P + r8, "CInfSigned+"),
      CASE("+inf + (2+i)", P + c8, "CInfUnsigned"),
      CASE("+inf + +inf", P + P, "CInfSigned+"),
      CASE("+inf + -inf", P + M, "throw 605"),
      CASE("+inf + U", P + U, "throw 605"),
      CASE("+inf - 3.0", P - r8, "CInfSigned+"),
      CASE("+inf - (2+i)", P - c8, "CInfUnsigned"),
      CASE("+inf - -inf", P - M, "CInfSigned+"),
      CASE("+inf - +inf", P - P, "throw 605"),
      CASE("-inf - 5u", M - ulong{5}, "CInfSigned-"),
      CASE("+inf * 0.0", P * r8Zero, "throw 603"),
      CASE("+inf * -2.0", P * r8Neg, "CInfSigned-"),
      CASE("+inf * 3.0", P * r8, "CInfSigned+"),
      CASE("+inf * -inf", P * M, "CInfSigned-"),
      CASE("+inf * (2+i)", P * c8, "CInfUnsigned"),
      CASE("+inf * U", P * U, "CInfUnsigned"),
      CASE("-inf * -2", M * slong{-2}, "CInfSigned+"),
      CASE("-inf * 0", M * slong{0}, "throw 603"),
      CASE("+inf * 0u", P * ulong{0}, "throw 603"),
      CASE("-inf * 3u", M * ulong{3}, "CInfSigned-"),
      CASE("+inf / +inf", P / P, "throw 602"),
      CASE("+inf / U", P / U, "throw 602"),
      CASE("+inf / (2+i)", P / c8, "CInfUnsigned"),
      CASE("+inf / 0.0", P / r8Zero, "CInfUnsigned"),
      CASE("+inf / -2.0", P / r8Neg, "CInfSigned-"),
      CASE("-inf / 0", M / slong{0}, "CInfUnsigned"),
      CASE("-inf / -2", M / slong{-2}, "CInfSigned+"),
      CASE("+inf / 0u", P / ulong{0}, "CInfUnsigned"),
      CASE("+inf > -inf", P > M, "true"),
      CASE("-inf > +inf", M > P, "false"),
      CASE("+inf > +inf", P > P, "throw 605"),
      CASE("+inf > U", P > U, "throw 605"),
      CASE("+inf < U", P < U, "throw 605"),
      CASE("+inf < 7", P < slong{7}, "false"),
      CASE("+inf > 3.0", P > r8, "true"),
      CASE("-inf < 3.0", M < r8, "true"),
      CASE("-inf > 7u", M > ulong{7}, "false"),
  };
  Check(cases, std::size(cases));
  // The sign predicates are checked directly because the sign in the tables' text is read from the
  // bPositive field.
  EXPECT_TRUE(P.bIsPositive());
  EXPECT_TRUE(M.bIsNegative());
}

// Subtraction flips the infinity's sign, so 5 - +inf is -inf. Division by a signed infinity keeps
// a real or complex operand's class and precision, unlike division by the unsigned one, while
// exact operands give the integer 0. Integer division gives quotient 0 and leaves the dividend as
// remainder, also for negative values: -9 yields 0 and -9, not -1 and an infinite remainder. The
// roHelpRem rows take magnitude and sign, and 2^31 needs a CFIntegerX where -2^31 still fits a
// CFInteger4.
TEST_F(Infinity, SignedOnTheRight) {
  const SCase cases[] = {
      CASE("3.0 < +inf", r8 < P, "true"),
      CASE("7 < +inf", i4 < P, "true"),
      CASE("7 > -inf", i4 > M, "true"),
      CASE("3.0 > +inf", r8 > P, "false"),
      CASE("3.0 == +inf", r8.operator==(P), "false"),
      CASE("(2+i) + +inf", c8 + P, "CInfUnsigned"),
      CASE("3.0 + -inf", r8 + M, "CInfSigned-"),
      CASE("5 + +inf", five + P, "CInfSigned+"),
      CASE("5 - +inf", five - P, "CInfSigned-"),
      CASE("1/3 - -inf", *q - M, "CInfSigned+"),
      CASE("(2+i) - +inf", c8 - P, "CInfUnsigned"),
      CASE("-1.5f * +inf", r4 * P, "CInfSigned-"),
      CASE("0.0f * +inf", r4Zero * P, "throw 603"),
      CASE("-2.0 * -inf", r8Neg * M, "CInfSigned+"),
      CASE("0.0X * +inf", *rxZero * P, "throw 603"),
      CASE("(2+i) * +inf", c8 * P, "CInfUnsigned"),
      CASE("(0,0) * +inf", c4Zero * P, "throw 603"),
      CASE("-1.5f / +inf", r4 / P, "CFReal4 0"),
      CASE("3.0 / +inf", r8 / P, "CFReal8 0"),
      CASE("0.0X / -inf", *rxZero / M, "CFRealX{2,3} 0"),
      CASE("(2+i) / +inf", c8 / P, "CFComplex8 0"),
      CASE("7 / +inf", i4 / P, "CFInteger4 0"),
      CASE("1/3 / -inf", *q / M, "CFInteger4 0"),
      CASE("mod(7, +inf)", i4.roRem(P), "CFInteger4 7"),
      CASE("mod(3.0, -inf)", r8.roRem(M), "CFReal8 3"),
      CASE("[7 / +inf]", i4.roIntQuot(P), "CFInteger4 0"),
      CASE("[1/3 / +inf]", q->roIntQuot(P), "CFInteger4 0"),
      CASE("7 divmod +inf", i4.sIntDiv(P), "CFInteger4 0 | CFInteger4 7"),
      CASE("3.0 divmod +inf", r8.sIntDiv(P), "CFInteger4 0 | CFReal8 3"),
      CASE("mod(-7, +inf)", P.roHelpRem(ulong{7}, false), "CFInteger4 -7"),
      CASE("mod(2^31, +inf)", P.roHelpRem(ulong{0x80000000u}, true), "CFIntegerX 1:2147483648"),
      CASE("mod(-2^31, +inf)", P.roHelpRem(ulong{0x80000000u}, false), "CFInteger4 -2147483648"),
      CASE("-9 divmod +inf", P.sHelpIntDiv(ulong{9}, false), "CFInteger4 0 | CFInteger4 -9"),
  };
  Check(cases, std::size(cases));
}

// A field wider than the text is padded on the left, and one too narrow is filled with asterisks
// to its full width: "-INF" in width 3 gives "***". A width of zero or less writes nothing.
TEST_F(Infinity, Text) {
  struct {
    const ANumber* p;
    slong sWidth;
    const char* zField;
  } fields[] = {{&M, 6, "  -INF"}, {&M, 4, "-INF"}, {&M, 3, "***"}, {&U, 3, "INF"},
                {&U, 2, "**"},     {&P, 0, ""},     {&U, -1, ""},   {&P, 5, " +INF"}};
  for (const auto& f : fields) {
    std::ostringstream s;
    // The table stores const pointers but the call needs a non-const object; the cast is valid
    // because the infinities are non-const members of the fixture.
    const_cast<ANumber*>(f.p)->WriteFormatted(s, f.sWidth, 3, 8, 2);
    EXPECT_EQ(s.str(), f.zField) << f.p->zClassName() << " width " << f.sWidth;
  }
  std::ostringstream s;
  U.Write(s);
  // The space is written while the argument is evaluated, before Write runs, so it separates this
  // text from the previous one.
  P.Write(s << ' ');
  M.Write(s << ' ');
  EXPECT_EQ(s.str(), "INF +INF -INF");
}

}  // namespace
}  // namespace velmora
