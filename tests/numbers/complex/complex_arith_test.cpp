// Sums, differences and products of two complex numbers and of a complex number with a machine
// integer. Single and double members against a plain C++ replay with the fixed rounding points
// (each result's class is the first attempt whose replay raises no flag and leaves no denormal),
// their {1, 2} rung against the core's kernels narrowed by the MPFR model; the multi-precision
// members against a replay of their steps word for word and within the kernels' bound of MPC;
// then the edge cases, pending flags and the pool.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>

#include "numbers/afreal_exact.h"
#include "numbers/complex/complex_machine.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kCases = 6000 / kCaseDivisor;

enum EOp { kAdd, kSubtr, kMult };

struct SMachine {
  double re;
  double im;
  bool bSingle;
};

std::pair<double, double> Exact(const SMachine& x, const SMachine& y, EOp op) {
  switch (op) {
    case kAdd: return {x.re + y.re, x.im + y.im};
    case kSubtr: return {x.re - y.re, x.im - y.im};
    case kMult: break;
  }
  return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// The {1, 2} rung: the core's kernels on the exact operands, narrowed by the MPFR model for a
// product; a sum keeps its {1, 2} value.
std::string sWideRung(const SMachine& x, const SMachine& y, EOp op) {
  ClearFpStatusStub();
  if (op != kMult) {
    CValue r = ComplexValue(1, 2, x.re, x.im);
    CValue t = ComplexValue(1, 2, y.re, y.im);
    for (bool bRe : {false, true}) {
      if (op == kAdd) r.Part(bRe).roAddUpdate(t.Part(bRe));
      else r.Part(bRe).roSubtrUpdate(t.Part(bRe));
    }
    ClearFpStatusStub();
    return sComplexX(r);
  }
  const bool bXWide = !x.bSingle;
  const SMachine& w = bXWide ? x : y;
  const SMachine& o = bXWide ? y : x;
  CValue r = ComplexValue(1, 2, w.re, w.im);
  CValue t = ComplexValue(1, o.bSingle ? 1 : 2, o.re, o.im);
  r.View().roComplexMultUpdate(t.View());
  const SNarrowedPair n = NarrowPair(r);
  if (n.unFlags == 0) return sComplex8(dFlushed(n.re), dFlushed(n.im));
  return sComplexX(r);
}

std::string sExpected(const SMachine& x, const SMachine& y, EOp op) {
  const auto [re, im] = Exact(x, y, op);
  if (x.bSingle && y.bSingle) {
    {
      CAttempt R;
      const auto [re1, im1] = Exact(x, y, op);
      const double a = R.Round<float>(re1), b = R.Round<float>(im1);
      if (!R.bTrouble()) return sComplex4(fFlushed(a), fFlushed(b));
    }
    if (op == kMult) {
      CAttempt R;
      const auto [re1, im1] = Exact(x, y, op);
      const double a = R.Round<float>(R.Round<double>(re1)), b = R.Round<float>(R.Round<double>(im1));
      if (!R.bTrouble()) return sComplex4(fFlushed(a), fFlushed(b));
    }
    return sComplex8(dFlushed(re), dFlushed(im));
  }
  {
    CAttempt R;
    const auto [re1, im1] = Exact(x, y, op);
    const double a = R.Round<double>(re1), b = R.Round<double>(im1);
    if (!R.bTrouble()) return sComplex8(dFlushed(a), dFlushed(b));
  }
  return sWideRung(x, y, op);
}

ANumber& rCall(AFComplexFloat& y, ANumber& x, EOp op) {
  auto call = [&](auto& rX) -> ANumber& {
    switch (op) {
      case kAdd: return y.roHelpAddAssign(rX);
      case kSubtr: return y.roHelpSubtrAssign(rX);
      case kMult: break;
    }
    return y.roHelpMultAssign(rX);
  };
  if (auto* p = dynamic_cast<CFComplex4*>(&x)) return call(*p);
  if (auto* q = dynamic_cast<CFComplex8*>(&x)) return call(*q);
  return call(dynamic_cast<CFComplexX&>(x));
}

class ComplexArith : public ComplexFixture {};

// Every single and double pair and operation over random operands, wide and near 1.
TEST_F(ComplexArith, MachinePairsAgainstReplay) {
  std::mt19937_64 rng(1618);
  for (int iPair = 0; iPair < 4; ++iPair) {
    const bool bXSingle = iPair & 1, bYSingle = iPair & 2;
    for (EOp op : {kAdd, kSubtr, kMult}) {
      for (int i = 0; i < kCases; ++i) {
        const bool bWide = i % 2 == 0;
        SMachine x{dRandomPart(rng, bXSingle, bWide), dRandomPart(rng, bXSingle, bWide), bXSingle};
        SMachine y{dRandomPart(rng, bYSingle, bWide), dRandomPart(rng, bYSingle, bWide), bYSingle};
        // Near-cancelling sums now and then, which reach the denormal range.
        if (op != kMult && i % 7 == 0 && (bXSingle || !bYSingle)) y.re = op == kAdd ? -x.re : x.re;
        const std::string sWant = sExpected(x, y, op);
        CFComplex4 x4{float(x.re), float(x.im)}, y4{float(y.re), float(y.im)};
        CFComplex8 x8(x.re, x.im), y8(y.re, y.im);
        ANumber& rX = bXSingle ? static_cast<ANumber&>(x4) : x8;
        AFComplexFloat& rY = bYSingle ? static_cast<AFComplexFloat&>(y4) : y8;
        ClearFpStatusStub();
        ASSERT_EQ(sDescribe(rCall(rY, rX, op)), sWant)
            << "pair " << iPair << " op " << op << " case " << i << " x=" << x.re << "," << x.im
            << " y=" << y.re << "," << y.im;
        ClearFpStatusStub();
      }
    }
  }
}

CValue CopyInto(UQuarkHead h, CFComplexX& in_x) {
  CValue r(h.unExponentWords, h.unMantissaWords, 2);
  r.Part(true).roAssign(in_x.sRe());
  r.Part(false).roAssign(in_x.sIm());
  return r;
}

// Every member with a multi-precision side: word for word against the replay, and the parts
// within a few units of the last place of MPC's exact sum or product.
TEST_F(ComplexArith, MultiMembersAgainstReplayAndMpc) {
  std::mt19937_64 rng(2236);
  CPoolRef& ref = rCurrentPoolRef();
  mpc_t mx, my, mz;
  mpc_init2(mx, 512);
  mpc_init2(my, 512);
  mpc_init2(mz, 2048);
  for (int i = 0; i < kCases / 4; ++i) {
    const CPoolMark mark(ref);
    const ulong unE = 1 + rng() % 2, unM = 1 + rng() % 4;
    const int iThis = int(rng() % 3), iX = int(rng() % 3);
    const EOp op = EOp(rng() % 3);
    if (iThis != 2 && iX != 2) continue;
    const bool bWide = i % 2 == 0;
    auto part = [&](bool bSingle) { return dRandomPart(rng, bSingle, bWide); };
    const double yr = part(iThis == 0), yi = part(iThis == 0), xr = part(iX == 0), xi = part(iX == 0);
    CFComplex4 y4{float(yr), float(yi)}, x4{float(xr), float(xi)};
    CFComplex8 y8(yr, yi), x8(xr, xi);
    const UQuarkHead hY(unE, unM), hX(1 + rng() % 2, 1 + rng() % 4);
    CFComplexX& yX = CFComplexX::roMake(hY, yr, yi, ref);
    CFComplexX& xX = CFComplexX::roMake(hX, xr, xi, ref);
    AFComplexFloat& y = iThis == 0 ? static_cast<AFComplexFloat&>(y4) : iThis == 1 ? static_cast<AFComplexFloat&>(y8) : yX;
    ANumber& x = iX == 0 ? static_cast<ANumber&>(x4) : iX == 1 ? static_cast<ANumber&>(x8) : xX;
    // The replay as the member table says: the multi-precision number (x, or this when x is
    // lower, with the difference negated) is the left operand at the working layout.
    const bool bSwap = iX != 2;
    CFComplexX& rLeft = bSwap ? yX : xX;
    const int iLower = bSwap ? iX : iThis;
    const double lr = bSwap ? xr : yr, li = bSwap ? xi : yi;
    UQuarkHead h = LayoutOf(rLeft);
    if (iLower == 1) h = UQuarkHead(h, theQuarkHeadM2);
    if (iLower == 2) h = UQuarkHead(LayoutOf(xX), LayoutOf(yX));
    CFComplexX& rRight = bSwap ? xX : yX;
    ClearFpStatusStub();
    CValue want = ReplayMulti(
        h,
        [&](CValue& r) {
          if (op == kMult && iLower == 0) {
            SetPart(r.Part(true), lr);
            SetPart(r.Part(false), li);
          } else {
            r = CopyInto(h, rLeft);
          }
        },
        [&](CValue& r) {
          CValue other = iLower == 2 ? CopyInto(LayoutOf(rRight), rRight)
                                     : ComplexValue(1, iLower == 0 ? 1 : 2, lr, li);
          if (op == kMult) {
            if (iLower == 0) r.View().roComplexMultUpdate(sWhole(rLeft));
            else r.View().roComplexMultUpdate(other.View());
            return;
          }
          for (bool bRe : {false, true}) {
            if (op == kAdd) r.Part(bRe).roAddUpdate(other.Part(bRe));
            else r.Part(bRe).roSubtrUpdate(other.Part(bRe));
          }
        });
    if (op == kSubtr && bSwap) {
      want.Part(true).roNegateUpdate();
      want.Part(false).roNegateUpdate();
    }
    ClearFpStatusStub();
    auto& got = static_cast<CFComplexX&>(rCall(y, x, op));
    ClearFpStatusStub();
    ASSERT_EQ(sDescribe(got), sComplexX(want)) << "case " << i << " this " << iThis << " x " << iX << " op " << op;
    // Against MPC: exact operands, exact result, the bound of the kernels at 32M − 1 bits.
    auto setMpc = [](mpc_ptr m, int iKind, double re, double im, CFComplexX& rX) {
      mpc_set_prec(m, 512);  // ToMpfr narrows a part's precision to the value's own
      if (iKind == 2) {
        ToMpfr(rX.sRe(), mpc_realref(m));
        ToMpfr(rX.sIm(), mpc_imagref(m));
      } else {
        mpc_set_d_d(m, iKind == 0 ? double(float(re)) : re, iKind == 0 ? double(float(im)) : im, MPC_RNDNN);
      }
    };
    setMpc(mx, iX, xr, xi, xX);
    setMpc(my, iThis, yr, yi, yX);
    if (op == kAdd) mpc_add(mz, mx, my, MPC_RNDNN);
    else if (op == kSubtr) mpc_sub(mz, mx, my, MPC_RNDNN);
    else mpc_mul(mz, mx, my, MPC_RNDNN);
    EXPECT_LE(dUlpError(got.sRe(), got.sIm(), mz, got.oHead.unMantissaWords), op == kMult ? 2.0 : 1.0)
        << "case " << i << " this " << iThis << " x " << iX << " op " << op << " " << sDescribe(got)
        << " x=" << xr << "," << xi << " y=" << yr << "," << yi;
    ref.Release(mark, 1);
  }
  mpc_clear(mx);
  mpc_clear(my);
  mpc_clear(mz);
}

// A multi-precision real left operand with every receiver: word for word against the steps, and
// within the kernels' bound of MPC.
TEST_F(ComplexArith, RealXOperandAgainstReplayAndMpc) {
  std::mt19937_64 rng(1414);
  CPoolRef& ref = rCurrentPoolRef();
  mpc_t my, mz;
  mpfr_t mx;
  mpc_init2(my, 512);
  mpc_init2(mz, 2048);
  mpfr_init2(mx, 512);
  for (int i = 0; i < kCases / 4; ++i) {
    const CPoolMark mark(ref);
    const int iThis = int(rng() % 3);
    const EOp op = EOp(rng() % 3);
    const bool bWide = i % 2 == 0;
    const double yr = dRandomPart(rng, iThis == 0, bWide), yi = dRandomPart(rng, iThis == 0, bWide);
    const double xr = dRandomPart(rng, false, bWide);
    CFComplex4 y4{float(yr), float(yi)};
    CFComplex8 y8(yr, yi);
    CFComplexX& yX = CFComplexX::roMake(UQuarkHead(1 + rng() % 2, 1 + rng() % 4), yr, yi, ref);
    CFRealX& x = CFRealX::roMake(UQuarkHead(1 + rng() % 2, 1 + rng() % 4), xr, ref);
    AFComplexFloat& y = iThis == 0 ? static_cast<AFComplexFloat&>(y4) : iThis == 1 ? static_cast<AFComplexFloat&>(y8) : yX;
    UQuarkHead h = LayoutOf(x);
    if (iThis == 1) h = UQuarkHead(h, theQuarkHeadM2);
    if (iThis == 2) h = UQuarkHead(h, LayoutOf(yX));
    const SQuarkOfX sx(x);
    ClearFpStatusStub();
    CValue want = ReplayMulti(
        h,
        [&](CValue& r) {
          if (iThis == 2) {
            r = CopyInto(h, yX);
          } else if (op == kMult) {
            SetPart(r.Part(true), yr);
            SetPart(r.Part(false), yi);
          } else {
            r.Part(true).roAssign(sx);
            SetPart(r.Part(false), op == kSubtr ? -yi : yi);
          }
        },
        [&](CValue& r) {
          if (op == kMult) {
            r.Part(false).roMultUpdate(sx);
            r.Part(true).roMultUpdate(sx);
          } else if (iThis != 2) {
            CValue c(1, 2);
            SetPart(c.View(), yr);
            if (op == kAdd) r.Part(true).roAddUpdate(c.View());
            else r.Part(true).roSubtrUpdate(c.View());
          } else if (op == kAdd) {
            r.Part(true).roAddUpdate(sx);
          } else {
            r.Part(false).roNegateUpdate();
            r.Part(true).roSubtrUpdate(sx);
            r.Part(true).roNegateUpdate();
          }
        });
    ClearFpStatusStub();
    auto& got = dynamic_cast<CFComplexX&>(op == kAdd ? y.roHelpAddAssign(x)
                                          : op == kSubtr ? y.roHelpSubtrAssign(x) : y.roHelpMultAssign(x));
    ClearFpStatusStub();
    ASSERT_EQ(sDescribe(got), sComplexX(want)) << "case " << i << " this " << iThis << " op " << op;
    mpc_set_prec(my, 512);
    mpfr_set_prec(mx, 512);
    if (iThis == 2) {
      ToMpfr(yX.sRe(), mpc_realref(my));
      ToMpfr(yX.sIm(), mpc_imagref(my));
    } else {
      mpc_set_d_d(my, iThis == 0 ? double(float(yr)) : yr, iThis == 0 ? double(float(yi)) : yi, MPC_RNDNN);
    }
    ToMpfr(sx, mx);
    if (op == kAdd) mpc_add_fr(mz, my, mx, MPC_RNDNN);
    else if (op == kSubtr) mpc_fr_sub(mz, mx, my, MPC_RNDNN);
    else mpc_mul_fr(mz, my, mx, MPC_RNDNN);
    EXPECT_LE(dUlpError(got.sRe(), got.sIm(), mz, got.oHead.unMantissaWords), 1.0) << "case " << i;
    ref.Release(mark, 1);
  }
  mpc_clear(my);
  mpc_clear(mz);
  mpfr_clear(mx);
}

// Machine operands: x op n and n − x for integers, x op this for single and double reals, with the
// single and double classes, against the replay.
TEST_F(ComplexArith, MachineRealOperandsAgainstReplay) {
  enum EKind { kIntRight, kIntLeft, kReal4Left, kReal8Left };
  std::mt19937_64 rng(577);
  for (bool bSingle : {true, false}) {
    for (EKind eKind : {kIntRight, kIntLeft, kReal4Left, kReal8Left}) {
      for (int iOp = 0; iOp < 4; ++iOp) {
        if (iOp == 3 && eKind != kIntRight) continue;
        if (eKind == kIntLeft && iOp != 1) continue;
        for (int i = 0; i < kCases / 4; ++i) {
          const bool bWide = i % 2 == 0;
          const double c = dRandomPart(rng, bSingle, bWide), d = dRandomPart(rng, bSingle, bWide);
          const bool bSigned = rng() & 1;
          const slong sN = static_cast<slong>(rng() >> (rng() % 64));
          const ulong unN = static_cast<ulong>(rng() >> (rng() % 64));
          const bool bInteger = eKind == kIntRight || eKind == kIntLeft;
          const double a = bInteger ? (bSigned ? double(sN) : double(unN))
                                    : dRandomPart(rng, eKind == kReal4Left, bWide);
          if (iOp == 3 && a == 0) continue;
          const bool bLeft = eKind != kIntRight, bOperandSingle = eKind != kReal8Left;
          const bool bComputedIm = iOp >= 2;
          std::string sWant;
          double re = 0, im = 0;
          {
            CAttempt R;
            switch (iOp) {
              case 0: re = bLeft ? a + c : c + a, im = d; break;
              case 1: re = bLeft ? a - c : c - a, im = bLeft ? -d : d; break;
              case 2: re = a * c, im = a * d; break;
              case 3: re = c / a, im = d / a; break;
            }
            if (bSingle && bOperandSingle) {
              const double x = R.Round<float>(re), y = bComputedIm ? R.Round<float>(im) : im;
              sWant = !R.bTrouble() ? sComplex4(fFlushed(x), bComputedIm ? fFlushed(y) : float(y))
                                    : sComplex8(dFlushed(re), bComputedIm ? dFlushed(im) : im);
            } else {
              const double x = R.Round<double>(re), y = bComputedIm ? R.Round<double>(im) : im;
              if (!R.bTrouble()) sWant = sComplex8(dFlushed(x), bComputedIm ? dFlushed(y) : y);
            }
          }
          ClearFpStatusStub();
          if (sWant.empty()) {
            // {1, 2}: made from the left real part (or this number's parts), then the kernel.
            CValue t(1, 2);
            CValue r = ComplexValue(1, 2, bComputedIm || !bLeft ? c : a, bComputedIm || !bLeft ? d : im);
            SetPart(t.View(), bComputedIm || !bLeft ? a : c);
            switch (iOp) {
              case 0: r.Part(true).roAddUpdate(t.View()); break;
              case 1: r.Part(true).roSubtrUpdate(t.View()); break;
              case 2: r.Part(false).roMultUpdate(t.View()), r.Part(true).roMultUpdate(t.View()); break;
              case 3: r.Part(false).roDivUpdate(t.View()), r.Part(true).roDivUpdate(t.View()); break;
            }
            sWant = sComplexX(r);
          }
          ClearFpStatusStub();
          CFComplex4 y4{float(c), float(d)};
          CFComplex8 y8(c, d);
          CFReal4 x4{float(a)};
          CFReal8 x8(a);
          AFComplexFloat& y = bSingle ? static_cast<AFComplexFloat&>(y4) : y8;
          ClearFpStatusStub();  // the conversions above may overflow single
          ANumber* p = nullptr;
          const EBinaryOp eOp = EBinaryOp(iOp);
          if (eKind == kIntRight) {
            switch (eOp) {
              case EBinaryOp::kAdd: p = bSigned ? &(y + sN) : &(y + unN); break;
              case EBinaryOp::kSubtr: p = bSigned ? &(y - sN) : &(y - unN); break;
              case EBinaryOp::kMult: p = bSigned ? &(y * sN) : &(y * unN); break;
              case EBinaryOp::kDiv: p = bSigned ? &(y / sN) : &(y / unN); break;
            }
          } else if (eKind == kIntLeft) {
            p = bSigned ? &y.roHelpSubtrAssign(sN) : &y.roHelpSubtrAssign(unN);
          } else {
            ANumber& x = eKind == kReal4Left ? static_cast<ANumber&>(x4) : x8;
            switch (eOp) {
              case EBinaryOp::kAdd: p = &(x + y); break;
              case EBinaryOp::kSubtr: p = &(x - y); break;
              default: p = &(x * y); break;
            }
          }
          ClearFpStatusStub();
          ASSERT_EQ(sDescribe(*p), sWant) << "single " << bSingle << " kind " << eKind << " op " << iOp
                                          << " case " << i << " c=" << c << " d=" << d << " a=" << a;
        }
      }
    }
  }
}

TEST_F(ComplexArith, EdgeCases) {
  CPoolRef& ref = rCurrentPoolRef();
  // A computed −0 is flushed; a copied or negated one is kept.
  CFComplex4 a(1, -0.0f), b(2, -0.0f), two(2, 0);
  EXPECT_EQ(sDescribe(b.roHelpAddAssign(a)), sComplex4(3, 0));
  EXPECT_EQ(sDescribe(two.roHelpSubtrAssign(slong{7})), sComplex4(5, -0.0f));
  EXPECT_EQ(sDescribe(two + slong{5}), sComplex4(7, 0));
  CFComplex4 zero(0, 0);
  EXPECT_EQ(sDescribe(zero.roHelpSubtrAssign(slong{-2147483647 - 1})), sComplex4(-2147483648.0f, -0.0f));
  EXPECT_EQ(sDescribe(zero.roHelpSubtrAssign(ulong{4294967295u})), sComplex4(4294967296.0f, -0.0f));
  // Real operands: a single sum out of range takes the double sum; a negated copy keeps −0.
  CFReal4 r3e38(3e38f), five(5);
  CFComplex4 c3e38(3e38f, 1), twoZero(2, 0);
  EXPECT_EQ(sDescribe(c3e38.roHelpAddAssign(r3e38)), sComplex8(double(3e38f) + double(3e38f), 1));
  EXPECT_EQ(sDescribe(twoZero.roHelpSubtrAssign(five)), sComplex4(3, -0.0f));
  EXPECT_EQ(sDescribe(twoZero.roHelpAddAssign(five)), sComplex4(7, 0));
  // A NaN, infinite or denormal machine operand is refused before any work.
  EXPECT_EQ(sThrown([&] { twoZero + std::numeric_limits<float>::infinity(); }).substr(0, 3), "105");
  EXPECT_EQ(sThrown([&] { twoZero * std::numeric_limits<double>::denorm_min(); }).substr(0, 3), "105");
  ClearFpStatusStub();
  // (−1 + 0i)(0 + i): the real part, −0 in the arithmetic, is stored as +0.
  CFComplex4 m1(-1, 0), i1(0, 1);
  EXPECT_EQ(sDescribe(i1.roHelpMultAssign(m1)), sComplex4(0, -1));
  // Out of single range: the double parts.
  CFComplex4 big(1e30f, 1e30f), bigRe(1e30f, 0);
  EXPECT_EQ(sDescribe(bigRe.roHelpMultAssign(big)),
            sComplex8(double(1e30f) * double(1e30f), double(1e30f) * double(1e30f)));
  // A denormal single difference promotes, exact as it is.
  CFComplex4 p(1.5f * std::ldexp(1.0f, -126), 0), q(std::ldexp(1.0f, -126), 0);
  EXPECT_EQ(sDescribe(q.roHelpSubtrAssign(p)), sComplex8(std::ldexp(1.0, -127), 0));
  // 1e308 + 1e308 leaves double: {1, 2} holding 2e308.
  CFComplex8 e308(1e308, 0);
  auto& s = static_cast<CFComplexX&>(e308.roHelpAddAssign(e308));
  EXPECT_EQ(sDescribe(s), [] {
    CValue v = ComplexValue(1, 2, 1e308, 0);
    CValue w = ComplexValue(1, 2, 1e308, 0);
    v.Part(true).roAddUpdate(w.Part(true));
    return sComplexX(v);
  }());
  ClearFpStatusStub();
  // Layouts: {1,2} + {2,1} → {2,2}; {1,1} with a double → {1,2} and with a single → {1,1}, either order.
  CFComplexX& x12 = CFComplexX::roMake(UQuarkHead(1, 2), 1.0, 2.0, ref);
  CFComplexX& x21 = CFComplexX::roMake(UQuarkHead(2, 1), 3.0, 4.0, ref);
  CFComplexX& x11 = CFComplexX::roMake(UQuarkHead(1, 1), 3.0, 4.0, ref);
  auto layout = [](ANumber& r) {
    auto& z = dynamic_cast<CFComplexX&>(r);
    return std::pair{z.oHead.unExponentWords, z.oHead.unMantissaWords};
  };
  CFComplex8 c8(1, 1);
  CFComplex4 c4(1, 1);
  EXPECT_EQ(layout(x21.roHelpAddAssign(x12)), std::pair(2u, 2u));
  EXPECT_EQ(layout(x11.roHelpAddAssign(c8)), std::pair(1u, 2u));
  EXPECT_EQ(layout(c8.roHelpSubtrAssign(x11)), std::pair(1u, 2u));
  EXPECT_EQ(layout(x11.roHelpMultAssign(c4)), std::pair(1u, 1u));
  EXPECT_EQ(layout(c4.roHelpMultAssign(x11)), std::pair(1u, 1u));
  // x − this with this multi-precision and x lower: the negation of this − x.
  auto& d = dynamic_cast<CFComplexX&>(x11.roHelpSubtrAssign(c4));
  EXPECT_EQ(d.sRe().dGetDouble(), -2.0);
  EXPECT_EQ(d.sIm().dGetDouble(), -3.0);
  // 5 − (2 + 3i) with a multi-precision number: 3 − 3i in its layout.
  CFComplexX& x23 = CFComplexX::roMake(UQuarkHead(1, 3), 2.0, 3.0, ref);
  auto& n = dynamic_cast<CFComplexX&>(x23.roHelpSubtrAssign(slong{5}));
  EXPECT_EQ(layout(n), std::pair(1u, 3u));
  EXPECT_EQ(n.sRe().dGetDouble(), 3.0);
  EXPECT_EQ(n.sIm().dGetDouble(), -3.0);
  ClearFpStatusStub();
}

// An exponent that leaves one exponent word: the retry at {2, 1}, the first result freed.
TEST_F(ComplexArith, RetryFreesFirstResult) {
  CPoolRef& ref = rCurrentPoolRef();
  CValue v(1, 1, 2);
  v.Words() = {0xFFFFFFFFu, 0xC0000000u, 0xFFFFFFFFu, 0xC0000000u};
  CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(1, 1), ref);
  std::copy(v.Words().begin(), v.Words().end(), x.puRe());
  for (EOp op : {kAdd, kMult}) {
    const uint64 unBefore = unLiveBytes();
    auto& r = dynamic_cast<CFComplexX&>(rCall(x, x, op));
    EXPECT_EQ(r.oHead.unExponentWords, 2u) << op;
    EXPECT_EQ(r.oHead.unMantissaWords, 1u) << op;
    EXPECT_EQ(unLiveBytes() - unBefore, CFComplexX::unBlockBytes(2, 1)) << op;
  }
  ClearFpStatusStub();
}

// A pending flag counts against the first attempt; a final attempt leaves its flags pending.
TEST_F(ComplexArith, PendingFlag) {
  CFComplex4 one4(1, 1);
  CFComplex8 one8(1, 1);
  RaiseFpException(0);
  EXPECT_EQ(sDescribe(one4.roHelpAddAssign(one4)), sComplex8(2, 2));
  RaiseFpException(0);
  EXPECT_EQ(sDescribe(one4.roHelpMultAssign(one4)), sComplex4(0, 2));
  RaiseFpException(0);
  EXPECT_STREQ(one8.roHelpAddAssign(one8).zClassName(), "CFComplexX");
  RaiseFpException(0);
  EXPECT_EQ(sDescribe(one8.roHelpMultAssign(one8)), sComplex8(0, 2));
  RaiseFpException(0);
  EXPECT_EQ(sDescribe(one4 * slong{3}), sComplex8(3, 3));
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 2), 1.0, 1.0, rCurrentPoolRef());
  RaiseFpException(0);
  EXPECT_EQ(dynamic_cast<CFComplexX&>(x.roHelpAddAssign(x)).oHead.unExponentWords, 2u);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(ComplexArith, IntegerZeroDivisor) {
  CPoolRef& ref = rCurrentPoolRef();
  CFComplex4 z4(-0.0f, 0);
  CFComplex8 z8(0, -0.0), one8(1, 0);
  CFComplexX& zX = CFComplexX::roMake(UQuarkHead(1, 1), 0.0f, 0.0f, ref);
  EXPECT_EQ(sThrown([&] { z4 / slong{0}; }), "601 CFComplex4::operator/(long): 0 / 0");
  EXPECT_EQ(sThrown([&] { z8 / ulong{0}; }), "601 CFComplex8::operator/(ulong): 0 / 0");
  EXPECT_EQ(sThrown([&] { zX / slong{0}; }), "601 CFComplexX::operator/(long): 0 / 0");
  EXPECT_STREQ((one8 / slong{0}).zClassName(), "CInfUnsigned");
}

// Exact operands with single and double receivers over random integers and fractions: the
// ladders' steps replayed with the core's kernels (each checked against MPFR in the core's own
// tests), the exact operand rounded into the work layout and the narrowing by the MPFR models.
TEST_F(ComplexArith, ExactOperandsAgainstReplay) {
  std::mt19937_64 rng(1732);
  CPoolRef& ref = rCurrentPoolRef();
  auto narrow = [](const SQuark& w, bool bSingle, ulong& io_unFlags) {
    mpfr_t v;
    mpfr_init2(v, 160);
    ToMpfr(w, v);
    const SExpectedMachine m = NarrowFirstBit(v, 0, bSingle ? 24 : 53);
    mpfr_clear(v);
    // Single range: below 2^-126 underflows, from 2^128 overflows.
    double d = m.dValue;
    ulong unFlags = m.unFlags;
    if (bSingle && d != 0 && std::fabs(d) < std::ldexp(1.0, -126)) d = 0, unFlags |= kFpUnderflow;
    if (bSingle && std::fabs(d) >= std::ldexp(1.0, 128)) d = 0, unFlags |= kFpOverflow;
    io_unFlags |= unFlags;
    return d;
  };
  for (int i = 0; i < kCases / 20; ++i) {
    const CPoolMark mark(ref);
    // An integer of 1 to 400 decimal digits, or its quotient by another.
    auto digits = [&] {
      std::string z(1 + rng() % (i % 3 == 0 ? 400 : 45), '0');
      for (char& c : z) c = char('0' + rng() % 10);
      z[0] = char('1' + rng() % 9);
      return z;
    };
    const std::string sNum = digits(), sDen = i % 2 ? digits() : "1";
    ANumber& a = AFInteger::roMake(sNum.c_str(), ref);
    ANumber& x = i % 2 ? a / AFInteger::roMake(sDen.c_str(), ref) : a;
    const bool bInteger = dynamic_cast<CFIntegerX*>(&x) != nullptr;
    if (!bInteger && dynamic_cast<CFFractional*>(&x) == nullptr) continue;
    const bool bSingle = rng() & 1;
    const double c = dRandomPart(rng, bSingle, i % 2 == 0), d = dRandomPart(rng, bSingle, i % 2 == 0);
    const EOp op = EOp(rng() % 3);
    // The exact operand rounded into a work layout by the MPFR model, its flags kept.
    ulong unRoundFlags = 0;
    auto rounded = [&](ulong unM) {
      mpz_t num, den;
      mpz_init_set_str(num, sNum.c_str(), 10);
      mpz_init_set_str(den, sDen.c_str(), 10);
      const SExpected e = RoundExactQuotient(num, den, 1, unM);
      mpz_clears(num, den, static_cast<mpz_ptr>(nullptr));
      unRoundFlags |= e.unFlags;
      return FromExpected(e, 1, unM);
    };
    std::string sWant;
    ClearFpStatusStub();
    if (op != kMult) {
      const double im = op == kSubtr ? -d : d;
      for (int iRung = bSingle ? 0 : 1; iRung < 2 && sWant.empty(); ++iRung) {
        CValue w = rounded(iRung == 0 ? 2 : 4), t(1, 2);
        SetPart(t.View(), c);
        if (op == kAdd) w.View().roAddUpdate(t.View());
        else w.View().roSubtrUpdate(t.View());
        ulong unFlags = uiClearFpStatus() | unRoundFlags;
        const double re = narrow(w.View(), iRung == 0, unFlags);
        if (unFlags == 0) sWant = iRung == 0 ? sComplex4(fFlushed(re), float(im)) : sComplex8(dFlushed(re), im);
        else if (iRung == 1) {
          CValue r(1, bSingle ? 1 : 2, 2);
          r.Part(true).roAssign(w.View());
          SetPart(r.Part(false), im);
          sWant = sComplexX(r);
        }
      }
    } else {
      for (int iRung = bSingle ? 0 : 1; iRung < 3 && sWant.empty(); ++iRung) {
        const bool bFinal = iRung == 2;
        CValue q = ComplexValue(1, iRung == 0 ? 1 : 2, c, d);
        CValue t = rounded(iRung == 0 ? 1 : iRung == 1 ? 2 : 3);
        q.View().roComplexMultRealUpdate(t.View());
        if (bFinal) {
          sWant = sComplexX(q);
          break;
        }
        ulong unFlags = uiClearFpStatus() | unRoundFlags;
        const double re = narrow(q.Part(true), iRung == 0, unFlags);
        const double im = narrow(q.Part(false), iRung == 0, unFlags);
        if (unFlags == 0) {
          sWant = iRung == 0 ? sComplex4(fFlushed(re), fFlushed(im)) : sComplex8(dFlushed(re), dFlushed(im));
        } else if (bSingle && iRung == 1) {
          CValue r(1, 1, 2);
          r.Part(true).roAssign(q.Part(true));
          r.Part(false).roAssign(q.Part(false));
          sWant = sComplexX(r);
        }
      }
    }
    ClearFpStatusStub();
    CFComplex4 y4{float(c), float(d)};
    CFComplex8 y8(c, d);
    AFComplexFloat& y = bSingle ? static_cast<AFComplexFloat&>(y4) : y8;
    ClearFpStatusStub();
    ANumber& got = op == kAdd ? x + y : op == kSubtr ? x - y : x * y;
    ClearFpStatusStub();
    ASSERT_EQ(sDescribe(got), sWant) << "case " << i << " single " << bSingle << " op " << op
                                     << " integer " << bInteger << " c=" << c << " d=" << d;
    ref.Release(mark, 1);
  }
}

// A sum copies this number's imaginary part, but widens it before the status read like every
// other part: a denormal single part raises the denormal flag there and the sum takes the double
// rung (whatever the optimiser does with a value used only after the read).
TEST_F(ComplexArith, CopiedDenormalSinglePartTakesTheDoubleRung) {
  CPoolRef& ref = rCurrentPoolRef();
  const float fDenormal = 0x1p-140f;
  CFComplex4 c(1, fDenormal), iOnly(0, fDenormal);
  CFReal4 two(2);
  auto& eTie = static_cast<CFIntegerX&>(AFInteger::roMake("18446745173221179391", ref));
  const std::pair<const char*, std::function<ANumber&()>> cases[] = {
      {"c + 1", [&]() -> ANumber& { return c + slong{1}; }},
      {"c - 1u", [&]() -> ANumber& { return c - ulong{1}; }},
      {"2 + c", [&]() -> ANumber& { return c.roHelpAddAssign(two); }},
      {"integer + i", [&]() -> ANumber& { return iOnly.roHelpAddAssign(eTie); }},
  };
  const std::string want[] = {sComplex8(2, 0x1p-140), sComplex8(0, 0x1p-140), sComplex8(3, 0x1p-140),
                              sComplex8(std::ldexp(1.0, 64) + std::ldexp(1.0, 40), 0x1p-140)};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ClearFpStatusStub();
    EXPECT_EQ(sDescribe(cases[i].second()), want[i]) << cases[i].first;
  }
  ClearFpStatusStub();
}

// Exact operands: the work values narrowed to single or double, the last rungs' layouts, the
// temporary of a multi-precision receiver freed in its own class.
TEST_F(ComplexArith, ExactOperands) {
  CPoolRef& ref = rCurrentPoolRef();
  auto& e40 = static_cast<CFIntegerX&>(AFInteger::roMake("10000000000000000000000000000000000000000", ref));
  const std::string s400 = "1" + std::string(400, '0');
  auto& e400 = static_cast<CFIntegerX&>(AFInteger::roMake(s400.c_str(), ref));
  ANumber& p130 = AFInteger::roMake("1361129467683753853853498429727072845824", ref);
  ANumber& one = AFRealExact::roMake(ulong{1}, ulong{1}, true, ref);
  auto* pTiny = dynamic_cast<CFFractional*>(&(one / p130));
  ASSERT_NE(pTiny, nullptr);
  CFComplex4 c11(1, 1), i1(0, 1);
  CFComplex8 d11(1, 1);
  EXPECT_EQ(sDescribe(c11.roHelpAddAssign(e40)), sComplex8(1e40, 1));
  EXPECT_EQ(sDescribe(c11.roHelpMultAssign(e40)), sComplex8(1e40, 1e40));
  EXPECT_EQ(sDescribe(i1.roHelpAddAssign(*pTiny)), sComplex8(std::ldexp(1.0, -130), 1));
  EXPECT_EQ(sDescribe(c11.roHelpSubtrAssign(e40)), sComplex8(1e40, -1));
  // 2^64 + 2^40 - 1 rounds to nearest into the 63 bits of the work layout as 2^64 + 2^40, the
  // tie of single precision, which narrows away; a truncated work value would narrow to 2^64.
  auto& eTie = static_cast<CFIntegerX&>(AFInteger::roMake("18446745173221179391", ref));
  EXPECT_EQ(sDescribe(i1.roHelpAddAssign(eTie)),
            sComplex4(std::ldexp(1.0f, 64) + std::ldexp(1.0f, 41), 1));
  auto log10Of = [](SQuark v) {
    mpfr_t m;
    mpfr_init2(m, 64);
    ToMpfr(v, m);
    mpfr_log10(m, m, MPFR_RNDN);
    const double d = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return d;
  };
  for (ANumber* p : {&c11.roHelpAddAssign(e400), &c11.roHelpMultAssign(e400)}) {
    auto& r = dynamic_cast<CFComplexX&>(*p);
    EXPECT_EQ(r.oHead.unExponentWords, 1u);
    EXPECT_EQ(r.oHead.unMantissaWords, 1u);
    EXPECT_NEAR(log10Of(r.sRe()), 400, 1e-6);
  }
  auto& r8 = dynamic_cast<CFComplexX&>(d11.roHelpAddAssign(e400));
  EXPECT_EQ(r8.oHead.unMantissaWords, 2u);
  ClearFpStatusStub();
  // The reverse product turns back to the same member.
  EXPECT_EQ(sDescribe(c11.roHelpMultRevAssign(e40)), sDescribe(c11.roHelpMultAssign(e40)));
  // A multi-precision receiver: its own layout, the temporary freed, the class kept.
  CFComplexX& x11 = CFComplexX::roMake(UQuarkHead(1, 1), 1.0, 2.0, ref);
  auto& b100 = static_cast<CFIntegerX&>(AFInteger::roMake("1267650600228229401496703205377", ref));
  const bool bClass = ref.bGetClass();
  for (int iOp = 0; iOp < 3; ++iOp) {
    const uint64 unBefore = unLiveBytes();
    ANumber& r = iOp == 0 ? x11.roHelpAddAssign(b100) : iOp == 1 ? x11.roHelpSubtrAssign(b100)
                                                                 : x11.roHelpMultAssign(b100);
    auto& z = dynamic_cast<CFComplexX&>(r);
    EXPECT_EQ(z.oHead.unMantissaWords, 1u);
    EXPECT_EQ(unLiveBytes() - unBefore, CFComplexX::unBlockBytes(1, 1)) << iOp;
    EXPECT_EQ(ref.bGetClass(), bClass);
    EXPECT_NEAR(log10Of(z.sRe()), 30.103, 1e-3) << iOp;
  }
  auto& diff = dynamic_cast<CFComplexX&>(x11.roHelpSubtrAssign(b100));
  EXPECT_EQ(diff.sIm().dGetDouble(), -2.0);
  ClearFpStatusStub();
  // A pending flag: the single receiver's double attempt reads the status again.
  RaiseFpException(0);
  EXPECT_EQ(sDescribe(c11.roHelpAddAssign(*pTiny)), sComplex8(1 + std::ldexp(1.0, -130), 1));
  ClearFpStatusStub();
}

}  // namespace
}  // namespace velmora
