// Routes of double dispatch between numbers: which operation of which operand a binary operator
// reaches, for each kind of operand pair. Spies derived from the concrete classes record the call
// that ends the route, so the test holds whatever the arithmetic behind it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "numbers/type_codes.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

std::vector<std::string> g_log;

void Record(const char* in_zWho, const std::string& in_sWhat) {
  g_log.push_back(std::string(in_zWho) + "." + in_sWhat);
}

// A floating number that records the operations ending a route and answers with itself.
template <class T>
class TSpy : public T {
 public:
  using TUpdate =
      std::conditional_t<std::is_base_of_v<AFRealFloat, T>, AFRealFloat&, AFComplexFloat&>;

  using T::operator==;
  using T::operator+;
  using T::operator-;
  using T::operator*;
  using T::operator/;
  using T::bHelpEqual;
  using T::roHelpAddAssign;
  using T::roHelpSubtrAssign;
  using T::roHelpMultAssign;
  using T::roHelpDivAssign;
  using T::roHelpDivRevAssign;

  template <class... Args>
  explicit TSpy(const char* in_zName, Args... in_args) : T(in_args...), zName(in_zName) {}

  // Machine-integer operations that a 32-bit integer passes its value to.
  bool operator==(slong v) override { return Log("==", v), true; }
  ANumber& operator+(slong v) override { return Log("+", v); }
  ANumber& operator-(slong v) override { return Log("-", v); }
  ANumber& operator*(slong v) override { return Log("*", v); }
  ANumber& operator/(slong v) override { return Log("/", v); }
  ANumber& roHelpSubtrAssign(slong v) override { return Log("roHelpSubtrAssign", v); }
  ANumber& roHelpDivAssign(slong v) override { return Log("roHelpDivAssign", v); }

  // Second stages reached from the left operand's first stage.
  bool bHelpEqual(CFReal4&) override { return Log("bHelpEqual(CFReal4&)"), true; }
  ANumber& roHelpAddAssign(CFReal4&) override { return Log("roHelpAddAssign(CFReal4&)"); }
  ANumber& roHelpSubtrAssign(CFReal4&) override { return Log("roHelpSubtrAssign(CFReal4&)"); }
  ANumber& roHelpMultAssign(CFReal4&) override { return Log("roHelpMultAssign(CFReal4&)"); }
  ANumber& roHelpDivAssign(CFReal4&) override { return Log("roHelpDivAssign(CFReal4&)"); }
  ANumber& roHelpDivAssign(CFComplex4&) override { return Log("roHelpDivAssign(CFComplex4&)"); }
  bool bHelpEqual(CFComplex4&) override { return Log("bHelpEqual(CFComplex4&)"), true; }
  bool bHelpEqual(CFComplex8&) override { return Log("bHelpEqual(CFComplex8&)"), true; }
  bool bHelpEqual(CFComplexX&) override { return Log("bHelpEqual(CFComplexX&)"), true; }
  ANumber& roHelpAddAssign(CFComplex4&) override { return Log("roHelpAddAssign(CFComplex4&)"); }
  ANumber& roHelpSubtrAssign(CFComplex4&) override {
    return Log("roHelpSubtrAssign(CFComplex4&)");
  }
  ANumber& roHelpMultAssign(CFComplex4&) override { return Log("roHelpMultAssign(CFComplex4&)"); }
  ANumber& roHelpAddAssign(CFComplex8&) override { return Log("roHelpAddAssign(CFComplex8&)"); }
  ANumber& roHelpSubtrAssign(CFComplex8&) override {
    return Log("roHelpSubtrAssign(CFComplex8&)");
  }
  ANumber& roHelpMultAssign(CFComplex8&) override { return Log("roHelpMultAssign(CFComplex8&)"); }
  ANumber& roHelpAddAssign(CFComplexX&) override { return Log("roHelpAddAssign(CFComplexX&)"); }
  ANumber& roHelpSubtrAssign(CFComplexX&) override {
    return Log("roHelpSubtrAssign(CFComplexX&)");
  }
  ANumber& roHelpMultAssign(CFComplexX&) override { return Log("roHelpMultAssign(CFComplexX&)"); }

  // What an exact right operand hands back; a multi-word integer on the left reaches its own
  // overload.
  bool bHelpEqual(CFIntegerX&) override { return Log("bHelpEqual(CFIntegerX&)"), true; }
  ANumber& roHelpAddAssign(CFIntegerX&) override { return Log("roHelpAddAssign(CFIntegerX&)"); }
  ANumber& roHelpSubtrAssign(CFIntegerX&) override {
    return Log("roHelpSubtrAssign(CFIntegerX&)");
  }
  ANumber& roHelpMultAssign(CFIntegerX&) override { return Log("roHelpMultAssign(CFIntegerX&)"); }
  ANumber& roHelpAddAssign(CFFractional&) override {
    return Log("roHelpAddAssign(CFFractional&)");
  }
  ANumber& roHelpSubtrAssign(CFFractional&) override {
    return Log("roHelpSubtrAssign(CFFractional&)");
  }
  ANumber& roHelpMultAssign(CFFractional&) override {
    return Log("roHelpMultAssign(CFFractional&)");
  }
  ANumber& roHelpDivRevAssign(CFIntegerX&) override {
    return Log("roHelpDivRevAssign(CFIntegerX&)");
  }
  ANumber& roHelpDivRevAssign(CFFractional&) override {
    return Log("roHelpDivRevAssign(CFFractional&)");
  }
  TUpdate roNegateUpdate() override { return Log("roNegateUpdate()"), *this; }

 private:
  ANumber& Log(const char* in_zOp, slong in_sValue) {
    Record(zName, std::string(in_zOp) + "(" + std::to_string(in_sValue) + ")");
    return *this;
  }
  ANumber& Log(const char* in_zOp) {
    Record(zName, in_zOp);
    return *this;
  }

  const char* zName;
};

// A real spy that also records the ordered operations.
template <class T>
class TRealSpy : public TSpy<T> {
 public:
  using TSpy<T>::TSpy;
  using TSpy<T>::operator==;
  using TSpy<T>::operator+;
  using TSpy<T>::operator-;
  using TSpy<T>::operator*;
  using TSpy<T>::operator/;
  using T::operator>;
  using T::operator<;
  using T::roHelpRem;
  using T::roHelpIntQuot;
  using T::sHelpIntDiv;
  using T::bHelpGreater;
  using T::bHelpLess;

  bool operator>(slong v) override { return Record("y", ">(" + std::to_string(v) + ")"), true; }
  bool operator<(slong v) override { return Record("y", "<(" + std::to_string(v) + ")"), true; }
  ANumber& roHelpRem(slong v) override {
    Record("y", "roHelpRem(" + std::to_string(v) + ")");
    return *this;
  }
  ANumber& roHelpIntQuot(slong v) override {
    Record("y", "roHelpIntQuot(" + std::to_string(v) + ")");
    return *this;
  }
  SIntDivPair sHelpIntDiv(slong v) override {
    Record("y", "sHelpIntDiv(" + std::to_string(v) + ")");
    return {this, this};
  }
  bool bHelpGreater(CFReal4&) override { return Record("y", "bHelpGreater(CFReal4&)"), true; }
  bool bHelpLess(CFReal4&) override { return Record("y", "bHelpLess(CFReal4&)"), true; }
};

// Exact operands in storage of their own, outside the pools.
struct SExactOperands {
  alignas(16) unsigned char aIntegerX[CFIntegerX::unBlockBytes(2)] = {};
  alignas(16) unsigned char aFraction[sizeof(CFFractional) + 2 * sizeof(CFInteger4)] = {};
  CFIntegerX* pIntegerX;
  CFFractional* pFraction;

  SExactOperands() {
    pIntegerX = ::new (aIntegerX) CFIntegerX(2);
    pIntegerX->puLimbs()[0] = 0;
    pIntegerX->puLimbs()[1] = 1;  // 2^32
    pFraction = ::new (aFraction) CFFractional();
    ::new (pFraction->pvNumeratorStorage()) CFInteger4(1);
    ::new (pFraction->pvDenominatorStorage()) CFInteger4(3);
  }
};

struct SRoute {
  const char* zCase;
  std::function<void()> call;
  std::vector<std::string> expected;
};

TEST(DispatchRoutes, EachOperandPairReachesItsSecondStage) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  SExactOperands exact;
  CFInteger4 three(3), five(5);
  CFReal4 r4(1.5f);
  CFComplex4 c4(1.5f, 0.5f);
  CFComplexX& cx = CFComplexX::roMake(UQuarkHead(1, 2), 1.5, 0.5, *CPoolRef::pCurrent);
  TRealSpy<CFReal8> y8("y", 2.0);
  TSpy<CFReal8> x8("x", 2.0);
  TSpy<CFReal4> x4("x", 2.0f);
  TSpy<CFComplex8> xc8("x", 1.0, 1.0);
  TSpy<CFComplex8> yc8("y", 1.0, 1.0);

  const SRoute routes[] = {
      // A 32-bit integer on the left passes its value; - and / use the reverse second stages,
      // so that the right operand computes 3 - y and 3 / y; > and < swap.
      {"3 == y", [&] { (void)three.operator==(y8); }, {"y.==(3)"}},
      {"3 + y", [&] { three + y8; }, {"y.+(3)"}},
      {"3 - y", [&] { three - y8; }, {"y.roHelpSubtrAssign(3)"}},
      {"3 * y", [&] { three * y8; }, {"y.*(3)"}},
      {"3 / y", [&] { three / y8; }, {"y.roHelpDivAssign(3)"}},
      {"3 > y", [&] { (void)(three > y8); }, {"y.<(3)"}},
      {"3 < y", [&] { (void)(three < y8); }, {"y.>(3)"}},
      {"mod(3, y)", [&] { three.roRem(y8); }, {"y.roHelpRem(3)"}},
      {"[3 / y]", [&] { three.roIntQuot(y8); }, {"y.roHelpIntQuot(3)"}},
      {"3 divmod y", [&] { three.sIntDiv(y8); }, {"y.sHelpIntDiv(3)"}},
      // A class with second stages on the left calls the right operand's overload for itself.
      {"r4 == y", [&] { (void)r4.operator==(y8); }, {"y.bHelpEqual(CFReal4&)"}},
      {"r4 + y", [&] { r4 + yc8; }, {"y.roHelpAddAssign(CFReal4&)"}},
      {"r4 - y", [&] { r4 - yc8; }, {"y.roHelpSubtrAssign(CFReal4&)"}},
      {"r4 * y", [&] { r4 * yc8; }, {"y.roHelpMultAssign(CFReal4&)"}},
      {"r4 / y", [&] { r4 / yc8; }, {"y.roHelpDivAssign(CFReal4&)"}},
      {"r4 > y", [&] { (void)(r4 > y8); }, {"y.bHelpGreater(CFReal4&)"}},
      {"r4 < y", [&] { (void)(r4 < y8); }, {"y.bHelpLess(CFReal4&)"}},
      // A 32-bit integer on the right hands its value back to the floating left operand.
      {"x + 5", [&] { x8 + five; }, {"x.+(5)"}},
      {"x - 5", [&] { x8 - five; }, {"x.-(5)"}},
      {"x * 5", [&] { x8 * five; }, {"x.*(5)"}},
      {"x / 5", [&] { x8 / five; }, {"x./(5)"}},
      {"xc - 5", [&] { xc8 - five; }, {"x.-(5)"}},
      // A multi-word integer or a fraction on the right hands itself back: - as the negated
      // reverse result, / through the reverse second stage.
      {"x + n", [&] { x4 + *exact.pIntegerX; }, {"x.roHelpAddAssign(CFIntegerX&)"}},
      {"x - n", [&] { x4 - *exact.pIntegerX; },
       {"x.roHelpSubtrAssign(CFIntegerX&)", "x.roNegateUpdate()"}},
      {"x * n", [&] { x4 * *exact.pIntegerX; }, {"x.roHelpMultAssign(CFIntegerX&)"}},
      {"x / n", [&] { x4 / *exact.pIntegerX; }, {"x.roHelpDivRevAssign(CFIntegerX&)"}},
      {"x + q", [&] { x4 + *exact.pFraction; }, {"x.roHelpAddAssign(CFFractional&)"}},
      {"x - q", [&] { x4 - *exact.pFraction; },
       {"x.roHelpSubtrAssign(CFFractional&)", "x.roNegateUpdate()"}},
      {"x * q", [&] { x4 * *exact.pFraction; }, {"x.roHelpMultAssign(CFFractional&)"}},
      {"x / q", [&] { x4 / *exact.pFraction; }, {"x.roHelpDivRevAssign(CFFractional&)"}},
      {"xc - n", [&] { xc8 - *exact.pIntegerX; },
       {"x.roHelpSubtrAssign(CFIntegerX&)", "x.roNegateUpdate()"}},
      {"xc / q", [&] { xc8 / *exact.pFraction; }, {"x.roHelpDivRevAssign(CFFractional&)"}},
      // Complex pairs: the right operand's overload for the left operand's class, whichever
      // class that is; a 32-bit integer on the left passes its value as with a real.
      {"c4 == yc", [&] { (void)c4.operator==(yc8); }, {"y.bHelpEqual(CFComplex4&)"}},
      {"c4 + yc", [&] { c4 + yc8; }, {"y.roHelpAddAssign(CFComplex4&)"}},
      {"c4 - yc", [&] { c4 - yc8; }, {"y.roHelpSubtrAssign(CFComplex4&)"}},
      {"c4 * yc", [&] { c4 * yc8; }, {"y.roHelpMultAssign(CFComplex4&)"}},
      {"cx == yc", [&] { (void)cx.operator==(yc8); }, {"y.bHelpEqual(CFComplexX&)"}},
      {"cx + yc", [&] { cx + yc8; }, {"y.roHelpAddAssign(CFComplexX&)"}},
      {"cx - yc", [&] { cx - yc8; }, {"y.roHelpSubtrAssign(CFComplexX&)"}},
      {"cx * yc", [&] { cx * yc8; }, {"y.roHelpMultAssign(CFComplexX&)"}},
      {"r4 == yc", [&] { (void)r4.operator==(yc8); }, {"y.bHelpEqual(CFReal4&)"}},
      {"3 == yc", [&] { (void)three.operator==(yc8); }, {"y.==(3)"}},
      {"3 + yc", [&] { three + yc8; }, {"y.+(3)"}},
      {"3 - yc", [&] { three - yc8; }, {"y.roHelpSubtrAssign(3)"}},
      {"3 * yc", [&] { three * yc8; }, {"y.*(3)"}},
      {"n == yc", [&] { (void)exact.pIntegerX->operator==(yc8); }, {"y.bHelpEqual(CFIntegerX&)"}},
      {"n + yc", [&] { *exact.pIntegerX + yc8; }, {"y.roHelpAddAssign(CFIntegerX&)"}},
      {"n - yc", [&] { *exact.pIntegerX - yc8; }, {"y.roHelpSubtrAssign(CFIntegerX&)"}},
      {"q * yc", [&] { *exact.pFraction * yc8; }, {"y.roHelpMultAssign(CFFractional&)"}},
      // A complex left operand with a real right operand reaches the real's overload for it.
      {"xc == y", [&] { (void)xc8.operator==(y8); }, {"y.bHelpEqual(CFComplex8&)"}},
      {"xc + y", [&] { xc8 + y8; }, {"y.roHelpAddAssign(CFComplex8&)"}},
      {"xc - y", [&] { xc8 - y8; }, {"y.roHelpSubtrAssign(CFComplex8&)"}},
      {"xc * y", [&] { xc8 * y8; }, {"y.roHelpMultAssign(CFComplex8&)"}},
      // Exact right operands hand back to the complex left operand as to a real one.
      {"xc + 5", [&] { xc8 + five; }, {"x.+(5)"}},
      {"xc * 5", [&] { xc8 * five; }, {"x.*(5)"}},
      {"xc + n", [&] { xc8 + *exact.pIntegerX; }, {"x.roHelpAddAssign(CFIntegerX&)"}},
      {"xc * q", [&] { xc8 * *exact.pFraction; }, {"x.roHelpMultAssign(CFFractional&)"}},
      // A multi-precision right operand hands a sum or product with a lower class over to that
      // class's overload for it (its differences negate the new result, not a spy).
      {"xc + cx", [&] { xc8 + cx; }, {"x.roHelpAddAssign(CFComplexX&)"}},
      {"xc * cx", [&] { xc8 * cx; }, {"x.roHelpMultAssign(CFComplexX&)"}},
  };
  for (const SRoute& route : routes) {
    g_log.clear();
    route.call();
    EXPECT_EQ(g_log, route.expected) << route.zCase;
  }
}

// The same routes with the concrete classes at the end: the value shows which operand was taken
// from which (a route that computes y - 3 or y / 3 instead of 3 - y or 3 / y gives a wrong
// value), the class shows that the floating operand decides the result.
struct SRealRoute {
  const char* zCase;
  std::function<ANumber&()> call;
  EClass eClass;
  double dValue;
};

TEST(DispatchRoutes, RealClassesGiveValueAndClassOfEachRoute) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  // A rung counts pending flags as trouble: a flag an earlier test left would widen "3 - y4".
  ClearFpStatusStub();
  CPoolRef& rPool = *CPoolRef::pCurrent;
  CFInteger4 three(3);
  CFReal4 y4(2.0f);
  CFReal8 y8(2.0);
  CFRealX& yx = CFRealX::roMake(UQuarkHead(1, 2), 2.0, rPool);
  // Left operands for the exact right operands: 2^33 against n = 2^32 and 2 against q = 1/4 keep
  // every result exact at single precision.
  CFReal4 big4(8589934592.0f), two4(2.0f);
  CFReal8 big8(8589934592.0), two8(2.0);
  CFRealX& bigx = CFRealX::roMake(UQuarkHead(1, 2), 8589934592.0, rPool);
  CFRealX& twox = CFRealX::roMake(UQuarkHead(1, 2), 2.0, rPool);
  ANumber& n = AFRealExact::roMake(uint64{1} << 32, uint64{1}, true, rPool);
  ANumber& q = AFRealExact::roMake(uint64{1}, uint64{4}, true, rPool);
  ASSERT_EQ(n.unTypeCode(), rClassInfo(EClass::CFIntegerX).unTypeCode);
  ASSERT_EQ(q.unTypeCode(), rClassInfo(EClass::CFFractional).unTypeCode);

  const SRealRoute routes[] = {
      {"3 - y4", [&]() -> ANumber& { return three - y4; }, EClass::CFReal4, 1.0},
      {"3 / y4", [&]() -> ANumber& { return three / y4; }, EClass::CFReal4, 1.5},
      {"3 - y8", [&]() -> ANumber& { return three - y8; }, EClass::CFReal8, 1.0},
      {"3 / y8", [&]() -> ANumber& { return three / y8; }, EClass::CFReal8, 1.5},
      {"3 - yx", [&]() -> ANumber& { return three - yx; }, EClass::CFRealX, 1.0},
      {"3 / yx", [&]() -> ANumber& { return three / yx; }, EClass::CFRealX, 1.5},
      {"x4 - n", [&]() -> ANumber& { return big4 - n; }, EClass::CFReal4, 4294967296.0},
      {"x4 / n", [&]() -> ANumber& { return big4 / n; }, EClass::CFReal4, 2.0},
      {"x4 - q", [&]() -> ANumber& { return two4 - q; }, EClass::CFReal4, 1.75},
      {"x4 / q", [&]() -> ANumber& { return two4 / q; }, EClass::CFReal4, 8.0},
      {"x8 - n", [&]() -> ANumber& { return big8 - n; }, EClass::CFReal8, 4294967296.0},
      {"x8 / n", [&]() -> ANumber& { return big8 / n; }, EClass::CFReal8, 2.0},
      {"x8 - q", [&]() -> ANumber& { return two8 - q; }, EClass::CFReal8, 1.75},
      {"x8 / q", [&]() -> ANumber& { return two8 / q; }, EClass::CFReal8, 8.0},
      {"xx - n", [&]() -> ANumber& { return bigx - n; }, EClass::CFRealX, 4294967296.0},
      {"xx / n", [&]() -> ANumber& { return bigx / n; }, EClass::CFRealX, 2.0},
      {"xx - q", [&]() -> ANumber& { return twox - q; }, EClass::CFRealX, 1.75},
      {"xx / q", [&]() -> ANumber& { return twox / q; }, EClass::CFRealX, 8.0},
  };
  for (const SRealRoute& route : routes) {
    ANumber& r = route.call();
    EXPECT_EQ(r.unTypeCode(), rClassInfo(route.eClass).unTypeCode)
        << route.zCase << ": expected " << rClassInfo(route.eClass).zName;
    EXPECT_TRUE(r == route.dValue) << route.zCase << " should be " << route.dValue;
  }
}

// Sums, differences and products with a complex operand on either side, through every route:
// the value shows which operand was taken from which, the class that the wider operand decides
// (multi-precision over double over single; exact numbers and 32-bit integers count as the
// narrowest).
TEST(DispatchRoutes, ComplexPairsGiveValueAndClassOfEachRoute) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  CPoolRef& rPool = *CPoolRef::pCurrent;
  // 512 + i keeps every result exact at single precision, 2^32 + 512 included.
  CFComplex4 c4(512.0f, 1.0f);
  CFComplex8 c8(512.0, 1.0);
  CFComplexX& cx = CFComplexX::roMake(UQuarkHead(1, 2), 512.0, 1.0, rPool);
  CFReal4 r4(2.0f);
  CFReal8 r8(2.0);
  CFRealX& rx = CFRealX::roMake(UQuarkHead(1, 2), 2.0, rPool);
  CFInteger4 i4(5);
  ANumber& n = AFRealExact::roMake(uint64{1} << 32, uint64{1}, true, rPool);
  ANumber& q = AFRealExact::roMake(uint64{1}, uint64{4}, true, rPool);
  struct SOperand {
    ANumber* p;
    int iRank;  // 0 exact or integer, 1 single, 2 double, 3 multi-precision
    double re;
    double im;
    bool bComplex;
  };
  const SOperand operands[] = {
      {&c4, 1, 512, 1, true}, {&c8, 2, 512, 1, true}, {&cx, 3, 512, 1, true},
      {&r4, 1, 2, 0, false}, {&r8, 2, 2, 0, false}, {&rx, 3, 2, 0, false},
      {&i4, 0, 5, 0, false}, {&n, 0, 4294967296.0, 0, false}, {&q, 0, 0.25, 0, false},
  };
  const EClass classes[] = {EClass::CFComplex4, EClass::CFComplex4, EClass::CFComplex8, EClass::CFComplexX};
  for (const SOperand& x : operands) {
    for (const SOperand& y : operands) {
      if (!x.bComplex && !y.bComplex) continue;
      const EClass eClass = classes[std::max(x.iRank, y.iRank)];
      const struct {
        const char* zOp;
        ANumber* p;
        double re, im;
      } results[] = {
          {"+", &(*x.p + *y.p), x.re + y.re, x.im + y.im},
          {"-", &(*x.p - *y.p), x.re - y.re, x.im - y.im},
          {"*", &(*x.p * *y.p), x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re},
      };
      for (const auto& r : results) {
        const std::string sCase = std::string(x.p->zClassName()) + " " + r.zOp + " " + y.p->zClassName();
        EXPECT_EQ(r.p->unTypeCode(), rClassInfo(eClass).unTypeCode) << sCase;
        CFComplex8 want(r.re, r.im);
        EXPECT_TRUE(r.p->operator==(static_cast<ANumber&>(want)))
            << sCase << " should be " << want.dRe << " + " << want.dIm << "i";
      }
    }
  }
}

// Complex numbers are unordered: the ordered first stages refuse them.
TEST(DispatchRoutes, OrderedOperationsRefuseComplexOperands) {
  CFReal8 x(1.0);
  CFInteger4 three(3);
  CFComplex4 z(1.0f, 2.0f);
  const std::function<void()> calls[] = {
      [&] { (void)(x > z); },    [&] { (void)(x < z); },    [&] { x.roRem(z); },
      [&] { x.roIntQuot(z); },   [&] { x.sIntDiv(z); },     [&] { (void)(three > z); },
      [&] { three.roRem(z); },
  };
  for (const auto& call : calls) EXPECT_THROW(call(), zb::CComplexCompare);
}

}  // namespace
}  // namespace velmora
