// The inverse square root's products on limbs against the core's general product, word for word:
// the unrolled kernels (products and squares) for every length they serve, the length-generic one
// with short operands and corrections near one for every length it takes.
#include "mpcore/quark_limb_product.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "mpcore/quark_kernels.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/case_counts.h"

namespace velmora::test {

namespace {

constexpr int kScale = nCasesOf(1, 40);

namespace nl = quark::limb_product;

enum EKernel { kFixedProduct, kFixedSquare, kFixedShort, kNearOne, kSparse };

// The product buffer of A by B (n limbs each) through one limb kernel unrolled for kW, or the
// length-generic one for kW = 0. kNearOne and kSparse take B's limbs 1 .. r of one fill as a run,
// kSparse also reads the operands without their trailing zero limbs. Each kernel and each
// length's rounding stands behind a call of its own, and the loops around them are written once
// for every length: inlined into per-length copies of those loops, they made this file one of the
// build's costliest.
template <ulong kW, bool kSquare, ulong kNB = (kW + 1) / 2>
[[gnu::noinline]] void FormFixed(const uint64* A, const uint64* B, uint64* P) {
  nl::FormProductFixed<kW, kSquare, kNB>(A, B, P);
}

template <ulong kW>
[[gnu::noinline]] void FormNearOne(const uint64* A, const uint64* B, ulong r, bool in_bOnes,
                                   uint64* P) {
  nl::FormProductNearOne<kW>(A, B, r, in_bOnes, P);
}

[[gnu::noinline]] void FormSparse(const uint64* A, const uint64* B, ulong n, ulong unW, uint64* P) {
  ulong nA = n, nB = n;
  while (nA > 1 && A[nA - 1] == 0) --nA;
  while (nB > 1 && B[nB - 1] == 0) --nB;
  const uint64 unFill = n > 1 && B[1] == 0 ? 0 : ~uint64(0);
  ulong r = 0;
  while (r + 1 < nB && B[r + 1] == unFill) ++r;
  nl::FormProductSparse(A, nA, B, nB, r, unFill != 0, P, unW);
}

template <ulong kW>
void FormThroughKernel(const uint64* A, const uint64* B, ulong n, ulong unW, EKernel in_e,
                       uint64* P) {
  if constexpr (kW != 0) {
    if (in_e == kFixedProduct) return FormFixed<kW, false>(A, B, P);
    if (in_e == kFixedSquare) {
      if (A[1] == 0 && A[n - 1] == 0 && std::count(A + 1, A + n, uint64(0)) == sint64(n - 1))
        return FormFixed<kW, true, 1>(A, A, P);  // the seed's one limb
      return FormFixed<kW, true>(A, A, P);
    }
    if (in_e == kFixedShort) {
      // B of one or two limbs, as the first step's operands are.
      ulong nB = n;
      while (nB > 1 && B[nB - 1] == 0) --nB;
      if (nB == 1) return FormFixed<kW, false, 1>(A, B, P);
      if (nB == 2) return FormFixed<kW, false, 2>(A, B, P);
      return FormFixed<kW, false>(A, B, P);
    }
    if (in_e == kNearOne) {
      const uint64 unFill = B[1] == 0 ? 0 : ~uint64(0);
      ulong r = 0;
      while (r + 1 < n && B[r + 1] == unFill) ++r;
      return FormNearOne<kW>(A, B, r, unFill != 0, P);
    }
  }
  FormSparse(A, B, n, unW, P);
}

template <ulong kW>
[[gnu::noinline]] bool bRoundThrough(const uint64* P, unsigned in_s, uint64* R, ulong in_unW) {
  return nl::bRoundInto<kW>(P, in_s, R, in_unW);
}

// One length's kernels, unrolled for unUnrolled words (0: the length-generic ones).
struct SLengthKernels {
  ulong unUnrolled;
  void (*pfForm)(const uint64*, const uint64*, ulong, ulong, EKernel, uint64*);
  bool (*pfRound)(const uint64*, unsigned, uint64*, ulong);
};
template <ulong kW>
constexpr SLengthKernels kKernelsOf{kW, &FormThroughKernel<kW>, &bRoundThrough<kW>};

// dst := x * y through one limb kernel: limbs in, buffer formed, rounded, words and exponent out.
void MultiplyThroughLimbs(const SLengthKernels& in_k, SQuark& dst, const SQuark& x, const SQuark& y,
                          EKernel in_e) {
  const ulong unW = dst.unMantissaWords(), n = (unW + 1) / 2;
  uint64 A[quark::kLimbProductLimbs], B[quark::kLimbProductLimbs], P[quark::kLimbProductLimbs],
      R[quark::kLimbProductLimbs];
  quark::LoadMagnitude(x.puMantissa(), unW, A, n);
  quark::LoadMagnitude(y.puMantissa(), unW, B, n);
  in_k.pfForm(A, B, n, unW, in_e, P);
  const unsigned p = unsigned(__builtin_clzll(P[0]));
  const bool bCarry = in_k.pfRound(P, p - 1, R, unW);
  ulong* pd = dst.puMantissa();
  for (ulong j = 0; j < unW / 2; ++j) quark::StorePair(pd + 2 * j, R[j]);
  if (unW % 2) pd[unW - 1] = ulong(R[n - 1] >> 32);
  pd[0] |= quark::unProductSign(x, y);
  dst.puWords[0] = ulong(sint64(x.puWords[0]) + quark::sExponent1(y.puWords) + 2 - p + bCarry);
}

// Operands near one as the Newton steps meet them: a run of zero or all-ones words after the
// first (with the first word 0x40000000 or 0x7FFFFFFF), or trailing zero words.
void Shape(std::mt19937_64& io_rng, SQuark& io_r, int in_iKind) {
  const ulong unM = io_r.unMantissaWords();
  ulong* pm = io_r.puMantissa();
  const ulong unRun = ulong(io_rng() % unM);
  switch (in_iKind % 4) {
    case 1:
      pm[0] = 0xC0000000u;
      for (ulong k = 1; k <= unRun; ++k) pm[k] = 0;
      break;
    case 2:
      pm[0] = 0xFFFFFFFFu;
      for (ulong k = 1; k <= unRun; ++k) pm[k] = 0xFFFFFFFFu;
      break;
    case 3:
      for (ulong k = unM - unRun; k < unM; ++k) pm[k] = 0;
      if (io_rng() % 3 == 0)  // one or two limbs
        for (ulong k = 2 + 2 * ulong(io_rng() % 2); k < unM; ++k) pm[k] = 0;
      break;
    default:
      break;
  }
}

void CheckLength(const SLengthKernels& in_k, ulong in_unW, int in_nCases, std::mt19937_64& io_rng) {
  CValue x(1, in_unW), y(1, in_unW), r(1, in_unW), s(1, in_unW);
  for (int i = 0; i < in_nCases; ++i) {
    SQuark vx = x.View(), vy = y.View(), vr = r.View(), vs = s.View();
    Randomise(io_rng, vx, -40, 40);
    Randomise(io_rng, vy, -40, 40);
    vx.puMantissa()[0] |= 0x80000000u;
    if (i % 3 == 0) vy.puMantissa()[0] |= 0x80000000u;
    Shape(io_rng, vx, i / 4 % 2 == 0 ? 0 : 3);
    Shape(io_rng, vy, i);
    for (const EKernel e : {kFixedProduct, kFixedSquare, kFixedShort, kNearOne, kSparse}) {
      if (in_k.unUnrolled == 0 && e != kSparse) continue;
      const SQuark& vz = e == kFixedSquare ? vx : vy;
      ClearFpStatusStub();
      quark::MultGeneric(vr, vx, vz);
      MultiplyThroughLimbs(in_k, vs, vx, vz, e);
      ASSERT_EQ(uiClearFpStatus(), 0u);
      ASSERT_EQ(r.vWords, s.vWords) << "W=" << in_unW << " kernel=" << e << " i=" << i;
      if (e == kSparse) {  // the generic kernel for a square too
        MultiplyThroughLimbs(in_k, vs, vx, vx, e);
        quark::MultGeneric(vr, vx, vx);
        ASSERT_EQ(r.vWords, s.vWords) << "W=" << in_unW << " square, i=" << i;
      }
    }
  }
}

template <ulong... kW>
void CheckFixedLengths(std::integer_sequence<ulong, kW...>, std::mt19937_64& io_rng) {
  (CheckLength(kKernelsOf<kW + 3>, kW + 3, 40000 / kScale, io_rng), ...);
}

TEST(QuarkLimbProduct, WordForWordWithTheGeneralProduct) {
  std::mt19937_64 rng(9090);
  CheckFixedLengths(std::make_integer_sequence<ulong, quark::kLimbProductFixedWords - 2>(), rng);
  for (ulong unW = 3; unW <= quark::kLimbProductWords; ++unW)
    CheckLength(kKernelsOf<0>, unW, (unW <= quark::kLimbProductFixedWords ? 4000 : 600) / kScale,
                rng);
}

}  // namespace

}  // namespace velmora::test
