// Part setters, assignment and compound assignment of complex numbers: a complex source's parts
// into real and complex targets of every precision (copies, exact widenings, narrowings against the
// processor and the MPFR model of the core, multi-precision assignments against the core's model);
// machine integers worked in directly, against a plain C++ replay and the core's models; float and
// double operands through checked temporaries; and a sweep over every operation of the classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "numbers/afreal_exact.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/object_block.h"
#include "numbers/real/realx_support.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kCases = 3000 / kCaseDivisor;

// Kinds 0, 1 and 2 stand for CFComplex4, CFComplex8 and CFComplexX, the order of kSourceNames. The
// two machine kinds take their parts through double, so in_v must hold values that the kind can
// represent, or they are rounded here, before the test begins.
AFComplexFloat& MakeComplex(int in_iKind, CValue& in_v) {
  if (in_iKind == 2) return MakeX(in_v);
  CPoolRef& ref = rCurrentPoolRef();
  const double re = in_v.Part(true).dGetDouble(), im = in_v.Part(false).dGetDouble();
  if (in_iKind == 0) return roMakeInBlock<CFComplex4>(ref, sizeof(CFComplex4), float(re), float(im));
  return roMakeInBlock<CFComplex8>(ref, sizeof(CFComplex8), re, im);
}

class ComplexOperators : public ComplexFixture {};

// A double narrowed to single by the processor, modelled with MPFR: nearest even at 24 bits with
// the exponent unbounded, then the range: 2^128 and beyond overflows (202); a non-zero magnitude
// below 2^-126 is a denormal or an underflow (201), also when exact. A zero is +0.
std::pair<float, int> NarrowToSingle(double in_d) {
  if (in_d == 0) return {0.0f, 0};
  // MPFR's exponent range is far wider than that of float, so this rounding sees only the 24 bits.
  // The range is tested on the rounded value: 0x1.ffffffp127 lies below 2^128, but as a tie it
  // rounds up to 2^128 and gives 202.
  CMp m(24);
  mpfr_set_d(m.v, in_d, MPFR_RNDN);
  CMp a(24);
  mpfr_abs(a.v, m.v, MPFR_RNDN);
  if (mpfr_cmp_d(a.v, 0x1p128) >= 0) return {0.0f, 202};
  if (mpfr_cmp_d(a.v, 0x1p-126) < 0) return {0.0f, 201};
  return {mpfr_get_flt(m.v, MPFR_RNDN), 0};
}

// ---- a complex source into real and complex targets ----

const char* const kTargetNames[] = {"CFReal4", "CFReal8", "CFRealX", "CFComplex4", "CFComplex8", "CFComplexX"};
// Indexed by source kind; the names build the location text expected in exceptions.
const char* const kSourceNames[] = {"CFComplex4", "CFComplex8", "CFComplexX"};

// Target kinds 0 to 5 as above; a multi-precision target of the layout h. Its parts start as the
// values of in_init (one part for a real target).
ANumber& MakeTarget(int in_iKind, CValue& in_init, const UQuarkHead& in_h) {
  CPoolRef& ref = rCurrentPoolRef();
  switch (in_iKind) {
    case 0: return roMakeInBlock<CFReal4>(ref, sizeof(CFReal4), float(in_init.Part(true).dGetDouble()));
    case 1: return roMakeInBlock<CFReal8>(ref, sizeof(CFReal8), in_init.Part(true).dGetDouble());
    case 2: {
      CFRealX& r = roAllocateRealX(ref, in_h);
      // The block comes without a value, so the assignment has to follow before the object is
      // used.
      SQuarkOfX(r).roAssign(in_init.Part(true));
      return r;
    }
    default: {
      // The initial parts are first rounded into the layout h. For the machine kinds this loses
      // nothing, since the test draws them in single precision and even {1,1} offers 31 bits. The
      // flags of this preparation are dropped.
      CValue v(in_h.unExponentWords, in_h.unMantissaWords, 2);
      ulong unIgnored = 0;
      for (bool bRe : {true, false}) {
        CValue p = GetPart(v, bRe);
        ModelAssign(p, GetPart(in_init, bRe), unIgnored);
        SetPart(v, bRe, p);
      }
      // Kinds 3 to 5 map to MakeComplex's 0 to 2.
      return MakeComplex(in_iKind - 3, v);
    }
  }
}

// Complex targets take both parts at once and ignore in_bRe; a real target takes the one part it
// names.
void AssignInto(ANumber& io_t, AFComplexFloat& in_s, int in_iKind, bool in_bRe) {
  if (in_iKind >= 3) {
    static_cast<AFComplexFloat&>(io_t).roAssign(in_s);
  } else if (in_bRe) {
    static_cast<AFRealFloat&>(io_t).roAssignRe(in_s);
  } else {
    static_cast<AFRealFloat&>(io_t).roAssignIm(in_s);
  }
}

// Crosses the 3 source classes with the 6 target classes. Each case builds a string from the
// expected target and the expected exception, if there is one, then compares it with what the call
// leaves behind. The source must come out unchanged.
TEST_F(ComplexOperators, PartsIntoEveryTarget) {
  std::mt19937_64 rng(107);
  constexpr UQuarkHead kLayouts[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}};
  for (int iSource = 0; iSource < 3; ++iSource)
    for (int iTarget = 0; iTarget < 6; ++iTarget)
      for (int i = 0; i < kCases; ++i) {
        const SCaseMark mark;
        const bool bRe = i % 2 == 0;
        const bool bSingleSource = iSource == 0;
        // Layouts that hold a machine source exactly: a float's 24 bits fit the 31 of {1,1}, a
        // double's 53 bits fit the 63 of {1,2}.
        const UQuarkHead hs = iSource == 2 ? kLayouts[rng() % 4] : UQuarkHead(1, bSingleSource ? 1 : 2);
        const UQuarkHead ht = kLayouts[rng() % 4];
        // Sources near the single range now and then, beyond the double range for {2, 1}.
        CValue s = ComplexValue(hs.unExponentWords, hs.unMantissaWords, dRandomPart(rng, bSingleSource, true),
                                dRandomPart(rng, bSingleSource, true));
        for (bool b : {true, false}) {
          SQuark p = s.Part(b);
          // A zero part must stay a zero, so it gets neither random words nor another exponent.
          if (p.bIsZero()) continue;
          // A double fills only the first two mantissa words. Random words after them give {1,3}
          // sources digits that shorter targets must round away.
          for (ulong k = 2; k < hs.unMantissaWords; ++k) p.puMantissa()[k] = ulong(rng());
          // Exponents from -2000 to 1999 go past both ends of the double range, so that narrowing
          // has overflows and underflows to report.
          if (hs.unExponentWords == 2 && rng() % 3 == 0) SetExponent(p.puWords, 2, s128(rng() % 4000) - 2000);
        }
        // Drawn in single precision so that the starting value suits each of the targets.
        CValue init = ComplexValue(1, 2, dRandomPart(rng, true, false), dRandomPart(rng, true, false));
        AFComplexFloat& src = MakeComplex(iSource, s);
        ANumber& t = MakeTarget(iTarget, init, ht);
        // Taken before the call, because a machine target must keep its old value when the
        // assignment throws.
        const std::string sBefore = sDescribe(t), sSource = sDescribe(src);
        // The expected target: the parts written, the flags the narrowing or assignment raises.
        const bool abParts[2] = {iTarget >= 3 || bRe, false};
        const int iParts = iTarget >= 3 ? 2 : 1;
        std::string sWant;
        ulong unFlags = 0;
        int iNarrowCode = 0;
        const bool bMachineTarget = iTarget != 2 && iTarget != 5;
        const bool bSingleTarget = iTarget == 0 || iTarget == 3;
        double adWant[2] = {0, 0};
        CValue xWant(ht.unExponentWords, ht.unMantissaWords, 2);
        // A multi-precision target: its own words, then each assigned part.
        if (iTarget == 5) {
          // puRe() starts a run that holds the real part's words and then the imaginary part's,
          // hence twice the words of one part.
          auto& x = static_cast<CFComplexX&>(t);
          std::copy(x.puRe(), x.puRe() + 2 * ht.unGetWords(), xWant.vWords.begin());
        } else if (iTarget == 2) {
          auto& x = static_cast<CFRealX&>(t);
          std::copy(x.puWords(), x.puWords() + ht.unGetWords(), xWant.vWords.begin());
        }
        {
          for (int k = 0; k < iParts; ++k) {
            const bool bPartRe = iTarget >= 3 ? k == 0 : abParts[0];
            CValue part = GetPart(s, bPartRe);
            if (bMachineTarget) {
              if (iSource == 2) {
                // The source has at most three mantissa words, so 4096 bits take it without
                // rounding and the only rounding is the one to 24 or 53 bits.
                CMp m(4096);
                ToMpfr(part.View(), m.v);
                const SExpectedMachine e = NarrowFirstBit(m.v, 0, bSingleTarget ? 24 : 53);
                adWant[k] = e.dValue;
                unFlags |= e.unFlags;
              } else {
                const double d = part.View().dGetDouble();
                adWant[k] = d;
                // Double to single is the only pair of machine formats that can fail; the others
                // copy or widen exactly.
                if (bSingleTarget && !bSingleSource) {
                  const auto [f, iTrouble] = NarrowToSingle(d);
                  adWant[k] = f;
                  // The larger code wins: with one part too small (201) and the other too large
                  // (202), 202 is expected.
                  iNarrowCode = std::max(iNarrowCode, iTrouble);
                }
              }
            } else {
              // A real target has a single part, kept in the first half of xWant even when the
              // imaginary part is assigned to it.
              CValue p = GetPart(xWant, k == 0);
              ModelAssign(p, part, unFlags);
              SetPart(xWant, k == 0, p);
            }
          }
        }
        // Only narrowings and multi-precision assignments read the status.
        const int iCode = iSource == 2 ? iCodeOf(unFlags) : iNarrowCode;
        // The location names the source's class, because the assignment is carried out by a helper
        // of the source that takes the target.
        const std::string sLoc = std::string(kSourceNames[iSource]) +
                                 (iTarget >= 3 ? "::roHelpAssign(" : bRe ? "::roHelpReUpdate(" : "::roHelpImUpdate(") +
                                 kTargetNames[iTarget] + "&)";
        if (bMachineTarget) {
          // Machine targets are all or nothing: with a code, neither part is written.
          if (iCode != 0) {
            sWant = sBefore + " / " + std::to_string(iCode) + " " + sLoc;
          } else if (iTarget == 0) {
            CFReal4 r{static_cast<float>(adWant[0])};
            sWant = sDescribe(r);
          } else if (iTarget == 1) {
            CFReal8 r{adWant[0]};
            sWant = sDescribe(r);
          } else if (iTarget == 3) {
            CFComplex4 c{static_cast<float>(adWant[0]), static_cast<float>(adWant[1])};
            sWant = sDescribe(c);
          } else {
            sWant = sComplex8(adWant[0], adWant[1]);
          }
        } else if (iTarget == 5) {
          // Multi-precision targets differ: both parts are written first, so the new value is
          // expected along with the exception.
          sWant = sComplexX(xWant) + (iCode ? " / " + std::to_string(iCode) + " " + sLoc : "");
        } else {
          std::ostringstream o;
          o << "CFRealX {" << ht.unExponentWords << "," << ht.unMantissaWords << "} " << sWords(xWant.vWords.data(), ht);
          sWant = o.str() + (iCode ? " / " + std::to_string(iCode) + " " + sLoc : "");
        }
        ClearFpStatusStub();
        const std::string sThrow = sThrown([&] { AssignInto(t, src, iTarget, bRe); });
        // State and exception are compared as one string, so an unexpected throw fails as surely
        // as a wrong value.
        ASSERT_EQ(sDescribe(t) + (sThrow == "no throw" ? "" : " / " + sThrow), sWant)
            << sLoc << " case " << i;
        ASSERT_EQ(sDescribe(src), sSource);
      }
}

TEST_F(ComplexOperators, PartsIntoTargetsEdges) {
  CFComplex4 t4(3, 4);
  CFComplex8 big(1e300, 0);
  EXPECT_EQ(sThrown([&] { t4.roAssign(big); }), "202 CFComplex8::roHelpAssign(CFComplex4&)");
  EXPECT_EQ(sDescribe(t4), sComplex4(3, 4));
  CFReal4 r4(5);
  // The first value needs rounding as a float denormal, the second is one exactly; both are
  // refused with 201 and leave the target alone.
  for (double d : {1e-40, 0x1p-140}) {
    CFComplex8 tiny(d, 1);
    EXPECT_EQ(sThrown([&] { r4.roAssignRe(tiny); }), "201 CFComplex8::roHelpReUpdate(CFReal4&)");
    EXPECT_EQ(r4.fValue, 5.0f);
  }
  // The largest finite double must pass to another double untouched. Reading the part through any
  // rounding step could push it over the range.
  CFComplex8 near(1, 0x1.fffffffffffffp+1023);
  CFReal8 r8(0.0);
  r8.roAssignIm(near);
  EXPECT_EQ(r8.dValue, 0x1.fffffffffffffp+1023);
  // 2^200 fits double and every multi-precision layout, not single.
  CValue v = ComplexValue(1, 2, 0x1p200, -1);
  AFComplexFloat& x = MakeX(v);
  EXPECT_EQ(sThrown([&] { t4.roAssign(x); }), "202 CFComplexX::roHelpAssign(CFComplex4&)");
  CFComplex8 t8(0, 0);
  t8.roAssign(x);
  EXPECT_EQ(sDescribe(t8), sComplex8(0x1p200, -1));
  CValue one1 = ComplexValue(1, 1, 7, 7);
  AFComplexFloat& x11 = MakeX(one1);
  x11.roAssign(x);
  CValue want = ComplexValue(1, 1, 0x1p200, -1);
  EXPECT_EQ(sDescribe(x11), sComplexX(want));
  // {2, 1} with a real part beyond one exponent word into {1, 1}: that part zero, 202 after both.
  CValue w(2, 1, 2);
  SQuark re = w.Part(true), im = w.Part(false);
  // An exponent of 2^40 needs the second exponent word, since one word reaches only 2^31 - 1.
  SetExponent(re.puWords, 2, s128(1) << 40);
  re.puMantissa()[0] = 0xC0000000u;
  SetExponent(im.puWords, 2, 3);
  // The clear top bit marks a negative value and the next two bits give 0.75, so with exponent 3
  // the part is -0.75 * 2^3 = -6, which fits {1,1}.
  im.puMantissa()[0] = 0x60000000u;
  AFComplexFloat& wide = MakeX(w);
  EXPECT_EQ(sThrown([&] { x11.roAssign(wide); }), "202 CFComplexX::roHelpAssign(CFComplexX&)");
  CValue after = ComplexValue(1, 1, 0, -6);
  EXPECT_EQ(sDescribe(x11), sComplexX(after));
  // 1 + 2^-52 into one mantissa word: 1, no exception.
  CFComplex8 fine(1 + 0x1p-52, 0);
  CFRealX& rx = roAllocateRealX(rCurrentPoolRef(), UQuarkHead(1, 1));
  rx.roAssignRe(fine);
  // 1 is stored as 0.5 * 2^1: the exponent 1 is offset by 0x80000000, and c0000000 is the bit for
  // a positive sign followed by the leading mantissa bit.
  EXPECT_EQ(sDescribe(rx), "CFRealX {1,1} 80000001 c0000000");
}

// ---- machine integers ----

enum class EIntOp { kAssign, kRe, kIm, kAdd, kSubtr, kMult, kDiv };
constexpr EIntOp kIntOps[] = {EIntOp::kAssign, EIntOp::kRe, EIntOp::kIm, EIntOp::kAdd,
                              EIntOp::kSubtr, EIntOp::kMult, EIntOp::kDiv};

// A template, so that slong and ulong each reach their own overloads instead of being converted to
// a common type.
template <class Integer>
void ApplyInteger(AFComplexFloat& io_t, Integer in_n, EIntOp in_eOp) {
  switch (in_eOp) {
    case EIntOp::kAssign: io_t = in_n; break;
    case EIntOp::kRe: io_t.roAssignToRe(in_n); break;
    case EIntOp::kIm: io_t.roAssignToIm(in_n); break;
    case EIntOp::kAdd: io_t += in_n; break;
    case EIntOp::kSubtr: io_t -= in_n; break;
    case EIntOp::kMult: io_t *= in_n; break;
    case EIntOp::kDiv: io_t /= in_n; break;
  }
}

// The default also catches kAssign, kRe and kIm, whose text goes unused: sExpectedInteger returns
// for them before it adds a location.
const char* zIntOpName(EIntOp in_eOp) {
  switch (in_eOp) {
    case EIntOp::kAdd: return "::operator+=(";
    case EIntOp::kSubtr: return "::operator-=(";
    case EIntOp::kMult: return "::operator*=(";
    default: return "::operator/=(";
  }
}

// The exact multi-precision form of n, one part.
CValue IntegerValue(sint64 in_n) {
  // Negating in 64 bits keeps -2^31 from overflowing.
  const uint64 unAbs = in_n < 0 ? uint64(-in_n) : uint64(in_n);
  // One mantissa word offers 31 bits. From 2^31 on an odd number needs 32 and takes two words,
  // while the lowest bit of an even one is zero: 2147483648 fits one word, 2147483649 does not.
  const bool bTwo = unAbs >= 0x80000000u && (unAbs & 1);
  CValue v(1, bTwo ? 2 : 1, 1);
  CMp m(64);
  mpfr_set_si(m.v, long(in_n), MPFR_RNDN);
  SQuark q = v.View();
  FromMpfr(m.v, q);
  return v;
}

// Describes the target expected after the operation, followed by code and location if it throws.
// For kind 2 the result is worked out inside io_t, so the caller must build the real target from
// io_t first. For the machine kinds io_t is only read.
template <class Integer>
std::string sExpectedInteger(int in_iKind, CValue& io_t, Integer in_n, EIntOp in_eOp) {
  const std::string sLoc = std::string(kSourceNames[in_iKind]) + zIntOpName(in_eOp) +
                           (std::is_signed_v<Integer> ? "long)" : "ulong)");
  if (in_iKind == 2) {
    CValue n = IntegerValue(sint64(in_n));
    ulong unFlags = 0;
    // Takes one part out, runs the given model on it and puts it back; the models gather their
    // flags in the shared unFlags.
    auto apply = [&](bool bRe, auto model) {
      CValue p = GetPart(io_t, bRe);
      model(p);
      SetPart(io_t, bRe, p);
    };
    switch (in_eOp) {
      case EIntOp::kAssign:
      case EIntOp::kRe:
      case EIntOp::kIm:
        // kAssign and kRe write the real part, kIm the imaginary one. A plain assignment then
        // clears the imaginary part. No exception is expected from these three.
        apply(in_eOp != EIntOp::kIm, [&](CValue& p) { ModelAssign(p, n, unFlags); });
        if (in_eOp == EIntOp::kAssign) io_t.Part(false).SetZero();
        return sComplexX(io_t);
      case EIntOp::kAdd:
      case EIntOp::kSubtr:
        // Adding a real integer leaves the imaginary part alone.
        apply(true, [&](CValue& p) { ModelAddUpdate(p, n, in_eOp == EIntOp::kSubtr, unFlags); });
        break;
      case EIntOp::kMult:
        for (bool bRe : {false, true}) apply(bRe, [&](CValue& p) { ModelMultUpdate(p, n, unFlags); });
        break;
      case EIntOp::kDiv:
        // Division by zero is reported before either part changes.
        if (in_n == 0) return sComplexX(io_t) + " / 203 " + sLoc;
        for (bool bRe : {false, true}) apply(bRe, [&](CValue& p) { ModelDivUpdate(p, n, unFlags); });
        break;
    }
    const int iCode = iCodeOf(unFlags);
    return sComplexX(io_t) + (iCode ? " / " + std::to_string(iCode) + " " + sLoc : "");
  }
  const bool bSingle = in_iKind == 0;
  const double re = io_t.Part(true).dGetDouble(), im = io_t.Part(false).dGetDouble();
  auto describe = [&](double r, double i) { return bSingle ? sComplex4(float(r), float(i)) : sComplex8(r, i); };
  // Assignment, product and quotient use the integer already rounded to the target's format, while
  // sums use its exact value. For 16777217 in single precision, 1 * n gives 16777216 but 1 + n
  // gives 16777218.
  const double n = bSingle ? double(float(in_n)) : double(in_n);
  switch (in_eOp) {
    case EIntOp::kAssign: return describe(n, 0);
    case EIntOp::kRe: return describe(n, im);
    case EIntOp::kIm: return describe(re, n);
    default: break;
  }
  // R gathers the trouble of both roundings, so that one bad part fails the whole operation.
  CAttempt R;
  auto round = [&](double v) { return bSingle ? R.Round<float>(v) : R.Round<double>(v); };
  const double exact = double(in_n);
  double r = re, i = im;
  switch (in_eOp) {
    case EIntOp::kAdd: r = round(re + exact); break;
    case EIntOp::kSubtr: r = round(re - exact); break;
    case EIntOp::kMult: r = round(re * n), i = round(im * n); break;
    default: r = round(re / n), i = round(im / n); break;
  }
  const int iCode = iCodeOf(R);
  // On failure the machine target keeps its old parts, hence re and im and not r and i.
  if (iCode != 0) return describe(re, im) + " / " + std::to_string(iCode) + " " + sLoc;
  // Only quotients pass through the flush. This shows in the zero signs of MachineIntegerEdges: 0
  // * -1 stays -0, whereas 0 / -1 comes out as +0.
  if (in_eOp == EIntOp::kDiv) return bSingle ? sComplex4(fFlushed(r), fFlushed(i)) : sComplex8(dFlushed(r), dFlushed(i));
  return describe(r, i);
}

// Runs each operation on each class. The first cases take the listed edges in order; later ones
// draw a number shifted by 0 to 63 bits, so that small magnitudes occur too.
template <class Integer>
void CheckIntegers(std::mt19937_64& io_rng, const std::vector<Integer>& in_edges) {
  constexpr UQuarkHead kLayouts[] = {{1, 1}, {1, 2}, {2, 3}};
  for (int iKind = 0; iKind < 3; ++iKind)
    for (EIntOp eOp : kIntOps)
      for (int i = 0; i < kCases / 2; ++i) {
        const SCaseMark mark;
        const Integer n = i < int(in_edges.size()) ? in_edges[i] : Integer(io_rng() >> (io_rng() % 64));
        // The machine classes use {1,2}, which holds any float or double part exactly.
        const UQuarkHead h = iKind == 2 ? kLayouts[io_rng() % 3] : UQuarkHead(1, 2);
        const bool bSingle = iKind == 0;
        CValue t = ComplexValue(h.unExponentWords, h.unMantissaWords, dRandomPart(io_rng, bSingle, i % 2 == 0),
                                dRandomPart(io_rng, bSingle, i % 2 == 0));
        AFComplexFloat& target = MakeComplex(iKind, t);
        // Must come after MakeComplex, because for a CFComplexX this call turns t into the
        // expected result.
        const std::string sWant = sExpectedInteger(iKind, t, n, eOp);
        ClearFpStatusStub();
        const std::string sThrow = sThrown([&] { ApplyInteger(target, n, eOp); });
        ASSERT_EQ(sDescribe(target) + (sThrow == "no throw" ? "" : " / " + sThrow), sWant)
            << kSourceNames[iKind] << " op " << int(eOp) << " n " << n << " case " << i;
      }
}

TEST_F(ComplexOperators, MachineIntegersAgainstReplay) {
  std::mt19937_64 rng(111);
  // 16777217 = 2^24 + 1 is the first positive integer that float cannot hold. The most negative
  // value is written as a difference because 2147483648 does not fit a 32-bit signed literal.
  CheckIntegers<slong>(rng, {0, 1, -1, 16777217, -2147483647 - 1, 2147483647, 3, -7});
  CheckIntegers<ulong>(rng, {0, 1, 16777217, 4294967295u, 2147483648u, 2147483649u, 6});
}

TEST_F(ComplexOperators, MachineIntegerEdges) {
  CFComplex4 t(1.5f, -0.0f);
  t += slong{2};
  // The imaginary -0 must survive: adding a +0 to it would turn it into +0.
  EXPECT_EQ(sDescribe(t), sComplex4(3.5f, -0.0f));
  CFComplex4 z(0, 0), w(0, 0);
  z *= slong{-1};
  EXPECT_EQ(sDescribe(z), sComplex4(-0.0f, -0.0f));
  w /= slong{-1};
  EXPECT_EQ(sDescribe(w), sComplex4(0, 0));
  CFComplex4 m(1, 0), a(1, 0);
  m *= ulong{16777217};
  a += ulong{16777217};
  EXPECT_EQ(sDescribe(m), sComplex4(16777216.0f, 0));
  EXPECT_EQ(sDescribe(a), sComplex4(16777218.0f, 0));
  CFComplex8 d(2, 3);
  EXPECT_EQ(sThrown([&] { d /= slong{0}; }), "203 CFComplex8::operator/=(long)");
  EXPECT_EQ(sDescribe(d), sComplex8(2, 3));
  EXPECT_EQ(sThrown([&] { m /= ulong{0}; }), "203 CFComplex4::operator/=(ulong)");
  CValue x1 = ComplexValue(1, 1, 5, 6), x2 = ComplexValue(1, 2, 5, 6);
  AFComplexFloat& one = MakeX(x1);
  AFComplexFloat& two = MakeX(x2);
  EXPECT_EQ(sThrown([&] { one /= ulong{0}; }), "203 CFComplexX::operator/=(ulong)");
  EXPECT_EQ(sDescribe(one), sComplexX(x1));
  // With 31 bits 4294967295 lies halfway between 4294967294 and 4294967296, and the tie goes away
  // from zero to 2^32. The two-word number keeps the exact value.
  one.roAssignToRe(ulong{4294967295u});
  two.roAssignToRe(ulong{4294967295u});
  CValue r1 = ComplexValue(1, 1, 4294967296.0, 6), r2 = ComplexValue(1, 2, 4294967295.0, 6);
  EXPECT_EQ(sDescribe(one), sComplexX(r1));
  EXPECT_EQ(sDescribe(two), sComplexX(r2));
  two = slong{-2147483647 - 1};
  CValue r3 = ComplexValue(1, 2, -2147483648.0, 0);
  EXPECT_EQ(sDescribe(two), sComplexX(r3));
}

// ---- float and double operands, number operands ----

TEST_F(ComplexOperators, MachineRealsGoThroughCheckedTemporaries) {
  CFComplex8 t(1, 2);
  // The location names the real class, not CFComplex8, because the value is checked while the
  // temporary is built, before the target is touched.
  EXPECT_EQ(sThrown([&] { t = std::numeric_limits<float>::quiet_NaN(); }),
            "105 CFReal4::CFReal4(float*): *in_pfWildFloat is not legal");
  EXPECT_EQ(sThrown([&] { t += std::numeric_limits<double>::infinity(); }),
            "105 CFReal8::CFReal8(double*): *in_pdWildDouble is not legal");
  // Denormals are refused like infinities and NaN, although 2^-1074 is a finite double.
  EXPECT_EQ(sThrown([&] { t.roAssignToIm(0x1p-1074); }),
            "105 CFReal8::CFReal8(double*): *in_pdWildDouble is not legal");
  EXPECT_EQ(sDescribe(t), sComplex8(1, 2));
  // Each float and double member against its number sibling given the same real.
  using Op = std::function<void(AFComplexFloat&, double, bool)>;
  // Builds the same real as a number object in the pool, for the sibling member that takes a
  // number.
  auto real = [](double v, bool bSingle) -> AFReal& {
    CPoolRef& ref = rCurrentPoolRef();
    if (bSingle) return roMakeInBlock<CFReal4>(ref, sizeof(CFReal4), float(v));
    return roMakeInBlock<CFReal8>(ref, sizeof(CFReal8), v);
  };
  // In each pair the first function passes the plain float or double and the second the number
  // object. The flag s picks the single or the double overload.
  const std::pair<Op, Op> members[] = {
      {[](AFComplexFloat& c, double v, bool s) { s ? c.roAssignToRe(float(v)) : c.roAssignToRe(v); },
       [&](AFComplexFloat& c, double v, bool s) { c.roAssignToRe(real(v, s)); }},
      {[](AFComplexFloat& c, double v, bool s) { s ? c.roAssignToIm(float(v)) : c.roAssignToIm(v); },
       [&](AFComplexFloat& c, double v, bool s) { c.roAssignToIm(real(v, s)); }},
      {[](AFComplexFloat& c, double v, bool s) { s ? c = float(v) : c = v; },
       [&](AFComplexFloat& c, double v, bool s) { c.roAssign(real(v, s)); }},
      {[](AFComplexFloat& c, double v, bool s) { s ? c += float(v) : c += v; },
       [&](AFComplexFloat& c, double v, bool s) { c += real(v, s); }},
      {[](AFComplexFloat& c, double v, bool s) { s ? c -= float(v) : c -= v; },
       [&](AFComplexFloat& c, double v, bool s) { c -= real(v, s); }},
      {[](AFComplexFloat& c, double v, bool s) { s ? c *= float(v) : c *= v; },
       [&](AFComplexFloat& c, double v, bool s) { c *= real(v, s); }},
      {[](AFComplexFloat& c, double v, bool s) { s ? c /= float(v) : c /= v; },
       [&](AFComplexFloat& c, double v, bool s) { c /= real(v, s); }},
  };
  // Both targets start from 1.25 - 3i and get 0.1, which is inexact in either format, so a sibling
  // that works at a different precision would show.
  for (int iKind = 0; iKind < 3; ++iKind)
    for (const auto& [byValue, byNumber] : members)
      for (bool bSingle : {true, false}) {
        CValue v = ComplexValue(1, 2, 1.25, -3);
        AFComplexFloat& a = MakeComplex(iKind, v);
        AFComplexFloat& b = MakeComplex(iKind, v);
        byValue(a, 0.1, bSingle);
        byNumber(b, 0.1, bSingle);
        EXPECT_EQ(sDescribe(a), sDescribe(b)) << iKind;
      }
  // An exact operand reaches the same members: a small integer comes back to the long forms.
  CFComplex4 c(1, 1);
  CFInteger4 three(3);
  c *= three;
  EXPECT_EQ(sDescribe(c), sComplex4(3, 3));
}

// Checks the widening of a CFComplex4 into a CFComplexX and a CFComplex8 through the general
// roAssign; small integers make both results exact.
TEST_F(ComplexOperators, ComplexOperandsForwardToTheirSecondStages) {
  CFComplex4 s(3, 4);
  CFComplexX& x = static_cast<CFComplexX&>(MakeX(ComplexValue(1, 2, 1, 2)));
  x.roAssign(s);
  CValue w = ComplexValue(1, 2, 3, 4);
  EXPECT_EQ(sDescribe(x), sComplexX(w));
  CFComplex8 t(0, 0);
  t.roAssign(s);
  EXPECT_EQ(sDescribe(t), sComplex8(3, 4));
}

// ---- every operation of the three classes is built ----

template <class T>
struct SArg {
  // The general case for plain numeric parameters; 1 is a harmless operand and also a legal
  // divisor.
  static T Get() { return T(1); }
};
template <>
struct SArg<bool> {
  static bool Get() { return true; }
};
// Pointer parameters get a zero-filled static array of two elements, shared by the calls with the
// same T, so an operation finds there what an earlier one wrote.
template <class T>
struct SArg<T*> {
  static T* Get() {
    static T a[2];
    return a;
  }
};
// Output goes into one static string stream, so the sweep prints nothing.
template <>
struct SArg<std::ostream&> {
  static std::ostream& Get() {
    static std::ostringstream s;
    return s;
  }
};
template <class T>
  requires std::is_base_of_v<ANumber, T>
struct SArg<T&> {
  static T& Get() {
    CPoolRef& ref = rCurrentPoolRef();
    if constexpr (std::is_same_v<T, CFComplexX>) {
      return static_cast<CFComplexX&>(MakeX(ComplexValue(1, 2, 1.5, 2)));
    } else if constexpr (std::is_same_v<T, CFComplex8> || std::is_same_v<T, AFComplex> || std::is_same_v<T, ANumber>) {
      return roMakeInBlock<CFComplex8>(ref, sizeof(CFComplex8), 1.5, 2.0);
    } else if constexpr (std::is_same_v<T, CFComplex4>) {
      return roMakeInBlock<CFComplex4>(ref, sizeof(CFComplex4), 1.5f, 2.0f);
    } else if constexpr (std::is_same_v<T, CFRealX>) {
      CFRealX& r = roAllocateRealX(ref, UQuarkHead(1, 2));
      SQuarkOfX(r).roAssign(SQuarkM2(2.5));
      return r;
    } else if constexpr (std::is_same_v<T, CFReal4>) {
      return roMakeInBlock<CFReal4>(ref, sizeof(CFReal4), 2.5f);
    } else if constexpr (std::is_same_v<T, CFReal8> || std::is_same_v<T, AFReal>) {
      return roMakeInBlock<CFReal8>(ref, sizeof(CFReal8), 2.5);
    } else if constexpr (std::is_same_v<T, CFFractional>) {
      return static_cast<CFFractional&>(AFRealExact::roMake(ulong{1}, ulong{3}, true, ref));
    } else {
      // The last branch takes the remaining types. 10^20 is too large for a machine integer, which
      // the cast to CFIntegerX relies on.
      return static_cast<CFIntegerX&>(AFInteger::roMake("100000000000000000000", ref));
    }
  }
};

// The function pointer only carries the parameter types for deduction. It is passed as null and
// not called; SArg then supplies one operand per type.
template <class R, class... A, class F>
void CallWith(R (*)(A...), F in_f) {
  in_f(SArg<A>::Get()...);
}

// Calls every operation of the class's table from roRe to the last roHelpAbsUpdate once with
// ordinary operands (158 of them); none may be a placeholder. The calls go through the table, so
// one body serves the three classes.
int iSweep(AFComplexFloat& (*in_make)(), std::vector<std::string>& out_placeholders) {
  int iCount = 0;
// Each operation gets a fresh object, because the one before may have changed its own. The handler
// for CDummyCall stands first, so that a placeholder is recorded. Other exceptions are accepted,
// since the sweep asks only whether an operation is implemented. Clearing the status keeps one
// operation's flags from the next.
#define VELMORA_SWEEP_CALL(mode, result, name, params)                                      \
  {                                                                                         \
    ++iCount;                                                                               \
    const SCaseMark mark;                                                                   \
    AFComplexFloat& obj = in_make();                                                        \
    try {                                                                                   \
      CallWith(static_cast<result(*) params>(nullptr),                                      \
               [&](auto&&... a) { static_cast<void>(obj.name(a...)); });                    \
    } catch (const zb::CDummyCall&) {                                                       \
      out_placeholders.push_back(#name #params);                                            \
    } catch (const zb::AException&) {                                                       \
    }                                                                                       \
    ClearFpStatusStub();                                                                    \
  }
  // The four lists expand the macro once per operation, so iCount follows the tables by itself.
  VELMORA_ANUMBER_OPS_HEAD(VELMORA_SWEEP_CALL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_SWEEP_CALL)
  VELMORA_AFCOMPLEX_OPS(VELMORA_SWEEP_CALL)
  VELMORA_AFCOMPLEXFLOAT_OPS(VELMORA_SWEEP_CALL)
#undef VELMORA_SWEEP_CALL
  return iCount;
}

TEST_F(ComplexOperators, EveryOperationIsBuilt) {
  std::vector<std::string> placeholders;
  // The fixed count makes a change in the length of the lists show up here; the number must then
  // be updated for the three classes.
  EXPECT_EQ(iSweep([]() -> AFComplexFloat& { return SArg<CFComplex4&>::Get(); }, placeholders), 158);
  EXPECT_EQ(iSweep([]() -> AFComplexFloat& { return SArg<CFComplex8&>::Get(); }, placeholders), 158);
  EXPECT_EQ(iSweep([]() -> AFComplexFloat& { return SArg<CFComplexX&>::Get(); }, placeholders), 158);
  // front() is evaluated only when the check fails, so it does not touch an empty vector.
  EXPECT_TRUE(placeholders.empty()) << placeholders.front();
}

}  // namespace
}  // namespace velmora
