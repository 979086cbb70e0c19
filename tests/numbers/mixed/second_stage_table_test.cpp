// Every real source class into every floating target class by the five in-place second stages:
// value, class kept, imaginary part handled as the operation says, status left clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// Applies the in-place second-stage helpers of real sources to targets with known contents and
// checks the outcome against plain double arithmetic. RunAllTargets hands Run a maker for a target
// class; for an operation Run builds a new target, lets Apply call the matching helper, takes the
// parts back through Read and compares them with Expected. The target is built anew because the
// helpers change it where it lies. SetUp has to come first: multi-precision targets need a current
// pool, and leftover status flags would fail the check after the operation.
enum class EOp { kAssign, kAdd, kSubtr, kMult, kDiv, kToRe, kToIm };

struct SPair {
  double re, im;
};

// t and ti are the target's parts, s the real source. A sum or difference leaves ti alone, a
// product or quotient scales both parts: for 6 + 3i and s = 8, kAdd gives 14 + 3i and kMult 48 +
// 24i.
SPair Expected(EOp op, double t, double ti, double s) {
  switch (op) {
    case EOp::kAssign: return {s, 0};
    case EOp::kAdd: return {t + s, ti};
    case EOp::kSubtr: return {t - s, ti};
    case EOp::kMult: return {t * s, ti * s};
    case EOp::kDiv: return {t / s, ti / s};
    case EOp::kToRe: return {s, ti};
    case EOp::kToIm: return {t, s};
  }
  return {0, 0};
}

template <class T>
void Apply(AFReal& y, T& t, EOp op) {
  switch (op) {
    case EOp::kAssign: y.roHelpAssign(t); break;
    case EOp::kAdd: y.roHelpAddUpdate(t); break;
    case EOp::kSubtr: y.roHelpSubtrUpdate(t); break;
    case EOp::kMult: y.roHelpMultUpdate(t); break;
    case EOp::kDiv: y.roHelpDivUpdate(t); break;
    case EOp::kToRe:
      // For a real target this branch is discarded at instantiation, so the call need not compile;
      // Run skips both part assignments for such targets.
      if constexpr (!std::is_base_of_v<AFRealFloat, T>) y.roHelpAssignToRe(t);
      break;
    case EOp::kToIm:
      if constexpr (!std::is_base_of_v<AFRealFloat, T>) y.roHelpAssignToIm(t);
      break;
  }
}

SPair Read(CFReal4& t) { return {t.fValue, 0}; }
SPair Read(CFReal8& t) { return {t.dValue, 0}; }
SPair Read(CFRealX& t) { return {t.dGetDouble(), 0}; }
SPair Read(CFComplex4& t) { return {t.fRe, t.fIm}; }
SPair Read(CFComplex8& t) { return {t.dRe, t.dIm}; }
SPair Read(CFComplexX& t) {
  return {SQuarkOfX(t, true).dGetDouble(), SQuarkOfX(t, false).dGetDouble()};
}

class SecondStageTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pool that is already current is kept, so tests in one process share it.
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ClearFpStatusStub();
  }

  // Targets hold 6 (and 3 in the imaginary part).
  template <class Make>
  void Run(AFReal& y, double s, const char* zTarget, Make make, bool bComplex) {
    for (EOp op : {EOp::kAssign, EOp::kAdd, EOp::kSubtr, EOp::kMult, EOp::kDiv, EOp::kToRe,
                   EOp::kToIm}) {
      if (!bComplex && (op == EOp::kToRe || op == EOp::kToIm)) continue;
      auto& t = make();
      Apply(y, t, op);
      const SPair r = Read(t);
      SPair e = Expected(op, 6.0, bComplex ? 3.0 : 0.0, s);
      // Single targets: the nearest float (no double rounding reaches these values).
      if (std::string(zTarget).back() == '4') {
        // Expected works in double, so its result is narrowed here. With s = 4294967296 the sum
        // 4294967302 fits a double, but the nearest float is 4294967296. The volatile store makes
        // the value pass through a real float, without excess precision.
        const volatile float fRe = static_cast<float>(e.re);
        const volatile float fIm = static_cast<float>(e.im);
        e = {fRe, fIm};
      }
      const std::string sWhat =
          std::string(y.zClassName()) + " into " + zTarget + " op " + std::to_string(int(op));
      EXPECT_STREQ(t.zClassName(), zTarget) << sWhat;
      // Exact equality is fair because the sources are powers of two and the targets small
      // integers, so the double results carry no rounding error.
      EXPECT_EQ(r.re, e.re) << sWhat;
      if (bComplex) {
        EXPECT_EQ(r.im, e.im) << sWhat;
      }
      EXPECT_EQ(uiClearFpStatus(), 0u) << sWhat;
    }
  }

  void RunAllTargets(AFReal& y, double s, bool bComplexToo) {
    CPoolRef& ref = rCurrentPoolRef();
    Run(y, s, "CFReal4", [&]() -> CFReal4& { return *::new (pvReal4) CFReal4(6.0f); }, false);
    Run(y, s, "CFReal8", [&]() -> CFReal8& { return *::new (pvReal8) CFReal8(6.0); }, false);
    Run(y, s, "CFRealX",
        [&]() -> CFRealX& { return CFRealX::roMake(UQuarkHead(1, 3), 6.0, ref); }, false);
    if (!bComplexToo) return;
    Run(y, s, "CFComplex4",
        [&]() -> CFComplex4& { return *::new (pvComplex4) CFComplex4(6.0f, 3.0f); }, true);
    Run(y, s, "CFComplex8",
        [&]() -> CFComplex8& { return *::new (pvComplex8) CFComplex8(6.0, 3.0); }, true);
    Run(y, s, "CFComplexX",
        [&]() -> CFComplexX& {
          // The allocation is given a layout and no value, so both parts are assigned before the
          // target is handed out.
          CFComplexX& c = roAllocateComplexX(ref, UQuarkHead(2, 2));
          SQuarkOfX(c, true).roAssign(SQuarkM2(6.0));
          SQuarkOfX(c, false).roAssign(SQuarkM2(3.0));
          return c;
        },
        true);
  }

  // Raw storage for the fixed-size targets: a new object is placed over the previous one, so a
  // reference from an earlier maker call must not be used after the next.
  alignas(16) unsigned char pvReal4[sizeof(CFReal4)];
  alignas(16) unsigned char pvReal8[sizeof(CFReal8)];
  alignas(16) unsigned char pvComplex4[sizeof(CFComplex4)];
  alignas(16) unsigned char pvComplex8[sizeof(CFComplex8)];
};

// The single and double reals' own table is with their sources; here the sources whose second
// stages come with the multi-precision reals and the integers, and the reals into complex targets.
TEST_F(SecondStageTable, EverySourceIntoEveryTarget) {
  CPoolRef& ref = rCurrentPoolRef();
  CFRealX& x = CFRealX::roMake(UQuarkHead(2, 2), 8.0, ref);
  RunAllTargets(x, 8.0, true);
  // 2^32 needs 33 bits, one more than a 32-bit word holds, which is what makes the unchecked cast
  // to the multi-word class valid.
  auto& big = static_cast<CFIntegerX&>(AFInteger::roMake(uint64{1} << 32, true, ref));
  RunAllTargets(big, 4294967296.0, true);
  CFInteger4 two(2);
  RunAllTargets(two, 2.0, false);
  CFReal4 half(0.5f);
  CFReal8 quarter(0.25);
  Run(half, 0.5, "CFComplex4",
      [&]() -> CFComplex4& { return *::new (pvComplex4) CFComplex4(6.0f, 3.0f); }, true);
  Run(quarter, 0.25, "CFComplex4",
      [&]() -> CFComplex4& { return *::new (pvComplex4) CFComplex4(6.0f, 3.0f); }, true);
  Run(half, 0.5, "CFComplex8",
      [&]() -> CFComplex8& { return *::new (pvComplex8) CFComplex8(6.0, 3.0); }, true);
  Run(quarter, 0.25, "CFComplexX",
      [&]() -> CFComplexX& {
        CFComplexX& c = roAllocateComplexX(ref, UQuarkHead(1, 1));
        SQuarkOfX(c, true).roAssign(SQuarkM2(6.0));
        SQuarkOfX(c, false).roAssign(SQuarkM2(3.0));
        return c;
      },
      true);
}

}  // namespace
}  // namespace velmora
