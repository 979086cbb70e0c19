// Random operations between numbers of every class: exact integers of one and of many words,
// fractions, the two infinities, and real and complex floating numbers of single, double and
// several multi-precision layouts. Every operation either answers a number or throws one of the
// library's codes; no operand other than an update's target changes; an update whose operand is
// its own target gives what the operation gives on two copies; sums and products of two numbers
// of one class do not depend on the order of the operands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "numbers/afreal_exact.h"
#include "numbers/anumber.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/real/afreal_float.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool_ref.h"
#include "tests/case_counts.h"
#include "tests/containers/container_fixture.h"

namespace velmora {
namespace {

bool bIsLibraryCode(int in_iCode) {
  static const std::set<int> codes = {1,   2,   102, 104, 105, 106, 201, 202, 203, 301, 302, 303,
                                      401, 402, 404, 601, 602, 603, 605, 606, 607, 608};
  return codes.count(in_iCode) != 0;
}

// x + y, x - y, x * y or x / y for in_iOp 0 to 3.
ANumber& rOperate(ANumber& in_x, ANumber& in_y, int in_iOp) {
  switch (in_iOp) {
    case 0: return in_x + in_y;
    case 1: return in_x - in_y;
    case 2: return in_x * in_y;
    default: return in_x / in_y;
  }
}

template <class T, class A>
T& rUpdateAs(T& io_t, A& in_a, int in_iOp) {
  switch (in_iOp) {
    case 0: return io_t += in_a;
    case 1: return io_t -= in_a;
    case 2: return io_t *= in_a;
    default: return io_t /= in_a;
  }
}

// t += a, t -= a, t *= a or t /= a for a floating t and a finite a; a real t given a complex a
// takes its real part, as no compound operator takes that pair.
ANumber& rUpdate(ANumber& io_t, ANumber& in_a, int in_iOp) {
  if (io_t.bIsReal()) {
    auto& rT = static_cast<AFRealFloat&>(io_t);
    if (!in_a.bIsReal()) return rT.roAssignRe(in_a);
    return rUpdateAs(rT, static_cast<AFReal&>(in_a), in_iOp);
  }
  auto& rT = static_cast<AFComplexFloat&>(io_t);
  if (in_a.bIsReal()) return rUpdateAs(rT, static_cast<AFReal&>(in_a), in_iOp);
  return rUpdateAs(rT, static_cast<AFComplex&>(in_a), in_iOp);
}

class RandomOperations : public test::ContainerTest {
 protected:
  test::CDraws iDraw{77};
  std::vector<ANumber*> zoo;
  std::string sWhat;  // the operation under way, for messages

  template <class T, std::size_t N>
  const T& rPick(const T (&in_values)[N]) {
    return in_values[iDraw(0, int(N) - 1)];
  }
  ANumber& rAny() { return *zoo[static_cast<std::size_t>(iDraw(0, int(zoo.size()) - 1))]; }

  static std::string sName(const ANumber& in_r) {
    std::ostringstream out;
    out << in_r.zClassName() << " ";
    const_cast<ANumber&>(in_r).Write(out);
    return out.str();
  }

  // The numbers of one round: exact ones from texts, infinities, and floating ones of each
  // element type and layout given values from texts.
  void MakeZoo() {
    CPoolRef& rRef = *CPoolRef::pCurrent;
    static const char* const exact[] = {
        "0", "1", "-1", "7", "-2147483648", "2147483647", "4294967296", "1/3", "-22/7",
        "-123456789012345678901234567890", "1/12345678901234567890123",
        "340282366920938463463374607431768211456", "-18446744073709551616/3"};
    static const char* const values[] = {
        "0",    "1.5",    "-3e38",  "1e-300", "1e300",  "0.1",      "123456.789", "-1e-40",
        "2.5",  "-7",     "1/3",    "1e38",  "-1e-38", "3.4028234663852886e38",
        "1.17549435e-38", "2.2250738585072014e-308", "-0.75", "65536"};
    zoo.clear();
    for (int k = 0; k < 6; ++k) zoo.push_back(&ANumber::roMake(rPick(exact), rRef));
    zoo.push_back(&static_cast<ANumber&>(CInfSigned(true).roClone(rRef)));
    zoo.push_back(&static_cast<ANumber&>(CInfSigned(false).roClone(rRef)));
    zoo.push_back(&static_cast<ANumber&>(CInfUnsigned().roClone(rRef)));
    static const struct {
      ulong unCode, unE, unM;
    } types[] = {{kElementReal4, 1, 1},  {kElementReal8, 1, 1},  {kElementRealX, 1, 1},
                 {kElementRealX, 1, 2},  {kElementRealX, 1, 5},  {kElementRealX, 2, 3},
                 {kElementCompl4, 1, 1}, {kElementCompl8, 1, 1}, {kElementComplX, 1, 2},
                 {kElementComplX, 2, 3}, {kElementComplX, 1, 5}};
    while (zoo.size() < 24) {
      const auto& type = rPick(types);
      CIsotopCopy isotop = test::sIsotopOf(type.unCode, type.unE, type.unM);
      ANumber& z = *ANumber::roMakeZero(*isotop, rRef);
      bool bHeld = true;
      try {
        for (int iPart = 0; iPart < (z.bIsReal() ? 1 : 2); ++iPart) {
          auto& v = static_cast<AFReal&>(ANumber::roMake(rPick(values), rRef));
          uiClearFpStatus();
          if (z.bIsReal())
            static_cast<AFRealFloat&>(z).roAssign(v);
          else if (iPart == 0)
            static_cast<AFComplexFloat&>(z).roAssignToRe(v);
          else
            static_cast<AFComplexFloat&>(z).roAssignToIm(v);
          // A value the type cannot hold leaves its flag for the caller: not a number to keep.
          if (uiClearFpStatus() & (kFpOverflow | kFpUnderflow)) bHeld = false;
        }
      } catch (const zb::AException&) {
        bHeld = false;
      }
      if (bHeld) zoo.push_back(&z);
    }
  }

  // Runs one operation: a number or a library code, and the operands unchanged.
  void Run(const std::string& in_sWhat, std::initializer_list<const ANumber*> in_operands,
           const std::function<void()>& in_op) {
    sWhat = in_sWhat;
    std::vector<std::string> before;
    for (const ANumber* p : in_operands) before.push_back(test::sBytesOf(*p));
    try {
      uiClearFpStatus();
      in_op();
    } catch (const zb::AException& e) {
      EXPECT_TRUE(bIsLibraryCode(e.iCode())) << sWhat << ": code " << e.iCode();
    } catch (...) {
      ADD_FAILURE() << sWhat << ": not a library exception";
    }
    std::size_t k = 0;
    for (const ANumber* p : in_operands)
      EXPECT_EQ(test::sBytesOf(*p), before[k++]) << sWhat << ": operand " << k;
  }

  // x == y when both give a number; with in_bStrict, also the same class, or the same code
  // thrown by both. (An update may refuse what an operator answers by climbing to a wider type,
  // and it reports a zero divisor through the status, as an operator does not.)
  void ExpectSame(const std::string& in_sWhat, bool in_bStrict,
                  const std::function<ANumber&()>& in_x, const std::function<ANumber&()>& in_y) {
    int iX = 0, iY = 0;
    ANumber* pX = nullptr;
    ANumber* pY = nullptr;
    uiClearFpStatus();
    try { pX = &in_x(); } catch (const zb::AException& e) { iX = e.iCode(); }
    uiClearFpStatus();
    try { pY = &in_y(); } catch (const zb::AException& e) { iY = e.iCode(); }
    uiClearFpStatus();
    if (iX != 0 || iY != 0) {
      if (in_bStrict) {
        EXPECT_EQ(iX, iY) << in_sWhat;
      }
      return;
    }
    bool bEqual = false;
    try {
      bEqual = *pX == *pY;
    } catch (const zb::AException& e) {
      ADD_FAILURE() << in_sWhat << ": comparing throws " << e.iCode();
    }
    EXPECT_TRUE(bEqual && (!in_bStrict || pX->unTypeCode() == pY->unTypeCode()))
        << in_sWhat << ": " << sName(*pX) << " against " << sName(*pY);
  }

  void Round();
};

void RandomOperations::Round() {
  MakeZoo();
  static const ulong aun[] = {0, 1, 3, 0x80000000u, 0xFFFFFFFFu};
  static const slong as[] = {0, -1, 5, INT32_MIN, INT32_MAX};
  static const double ad[] = {0.0, -0.0, 0.5, 1e300, -4e-310, 3.0,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  static const float af[] = {0.0f, 1.5f, 3.4e38f, 1e-45f, -2.0f,
                             std::numeric_limits<float>::infinity()};
  static const slong aPower[] = {0, 1, -1, 100, -1000, 1 << 20, INT32_MAX, INT32_MIN};
  for (int k = 0; k < 60; ++k) {
    ANumber& x = rAny();
    ANumber& y = iDraw(0, 5) == 0 ? x : rAny();
    const std::string sXY = sName(x) + " and " + sName(y);
    for (int iOp = 0; iOp < 4; ++iOp) {
      Run("operation " + std::to_string(iOp) + " of " + sXY, {&x, &y},
          [&] { rOperate(x, y, iOp); });
    }
    Run("x == y of " + sXY, {&x, &y}, [&] { (void)(x == y); });
    const ulong u = rPick(aun);
    const slong s = rPick(as);
    const double d = rPick(ad);
    const float f = rPick(af);
    Run("scalars with " + sName(x), {&x}, [&] {
      switch (iDraw(0, 15)) {
        case 0: x + u; break;
        case 1: x - s; break;
        case 2: x * d; break;
        case 3: x / f; break;
        case 4: x / u; break;
        case 5: x * s; break;
        case 6: x + d; break;
        case 7: x - f; break;
        case 8: (void)(x == u); break;
        case 9: (void)(x == s); break;
        case 10: (void)(x == d); break;
        case 11: (void)(x == f); break;
        case 12: x / s; break;
        case 13: x - d; break;
        case 14: x * f; break;
        default: x + s; break;
      }
    });
    Run("unary of " + sName(x), {&x}, [&] {
      std::ostringstream out;
      switch (iDraw(0, 6)) {
        case 0: -x; break;
        case 1: x.roRe(); break;
        case 2: x.roIm(); break;
        case 3: x.roAbs(); break;
        case 4: x.roConj(); break;
        case 5: x.roMultByPwr2(rPick(aPower)); break;
        default:
          x.WriteFormatted(out, iDraw(-1, 40), iDraw(-1, 10), iDraw(-1, 25), iDraw(-1, 5));
      }
    });
    if (!x.bIsFloat() || !y.bIsFinite()) continue;
    // Updates of a copy of x, by y or by the copy itself.
    ANumber& t = x.roClone();
    const bool bSelf = iDraw(0, 3) == 0;
    const int iOp = iDraw(0, 3);
    Run("update " + std::to_string(iOp) + " of " + sName(t) + " by " +
            (bSelf ? std::string("itself") : sName(y)),
        {bSelf ? &x : &y}, [&] { rUpdate(t, bSelf ? t : y, iOp); });
    if (bSelf) {
      ANumber& u = x.roClone();
      ANumber& c = x.roClone();
      ANumber& c2 = x.roClone();
      ExpectSame("update " + std::to_string(iOp) + " by itself of " + sName(x), false,
                 [&]() -> ANumber& { return rUpdate(u, u, iOp); },
                 [&]() -> ANumber& { return rOperate(c, c2, iOp); });
    }
    if (x.unTypeCode() == y.unTypeCode() && x.unSizeOf() == y.unSizeOf()) {
      ExpectSame("x + y against y + x of " + sXY, true, [&]() -> ANumber& { return x + y; },
                 [&]() -> ANumber& { return y + x; });
      ExpectSame("x * y against y * x of " + sXY, true, [&]() -> ANumber& { return x * y; },
                 [&]() -> ANumber& { return y * x; });
    }
  }
}

TEST_F(RandomOperations, AnswerOrThrowALibraryCodeAndLeaveOperandsAlone) {
  RunRounds(test::nCasesOf(300, 60), [&] { Round(); });
}

}  // namespace
}  // namespace velmora
