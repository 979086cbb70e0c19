// Sums, differences and assignment of vectors and matrices: single precision against a plain
// float loop, multi-precision against the test kit's MPFR model of the core's addition and
// integer-valued operands against exact GMP sums; the status rules, the kind tables and their
// refusals, and a Hermitian source unpacked into a general target.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/container_layout.h"
#include "containers/fp_checks.h"
#include "containers/tucontainer.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::vBits;
using test::vBitsOf;
using test::CQuarkSource;
using test::CQuarkValue;
using test::iCodeOf;
using test::sIsotopOf;
using test::sPoolState;

// Copies the raw storage into a vector, so a result taken before an in-place operation stays a
// snapshot of the old contents. The count is in floats, not elements: a complex container needs
// twice its element count.
std::vector<float> vFloats(const void* in_pv, uint64 in_unCount) {
  const float* p = static_cast<const float*>(in_pv);
  return std::vector<float>(p, p + in_unCount);
}

// Floats of moderate size, never zero: sums and differences stay normal.
std::vector<float> vDraw(std::mt19937& io_rng, std::size_t in_n) {
  // Magnitudes run from 2^-31 up to 2^30. The last bit of the smallest is worth 2^-54, so a
  // difference that cancels is either exactly 0 or far above 2^-126, the smallest normal float,
  // and no status rule can interfere with the bit comparison.
  std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
  std::uniform_int_distribution<int> exponent(-30, 30), sign(0, 1);
  std::vector<float> v(in_n);
  for (float& f : v) f = std::ldexp(mantissa(io_rng), exponent(io_rng)) * (sign(io_rng) ? -1.0f : 1.0f);
  return v;
}

using SumsTest = test::MadeContainerTest;

// Every single-precision sum and difference, new and in place, real and complex, vectors and
// matrices of each shape, equals the float loop bit for bit.
TEST_F(SumsTest, SinglePrecisionEqualsAFloatLoop) {
  std::mt19937 rng(24);
  for (ulong code : {kElementReal4, kElementCompl4}) {
    const std::size_t parts = code == kElementCompl4 ? 2 : 1;
    for (bool bSubtract : {false, true}) {
      const std::vector<float> a = vDraw(rng, 257 * parts), b = vDraw(rng, 257 * parts);
      std::vector<float> want(a.size());
      // Complex addition works on each part separately, so one flat loop over the floats is the
      // reference for both element types: 257 floats for real, 514 for complex.
      for (std::size_t k = 0; k < a.size(); ++k) want[k] = bSubtract ? a[k] - b[k] : a[k] + b[k];
      AUVector& va = V(code, a);
      AUVector& vb = V(code, b);
      // The new result has to be formed before the in-place form below, which overwrites va. vb is
      // only read, so it can still serve as the source of the assignment further down.
      AUVector& fresh = bSubtract ? va - vb : va + vb;
      EXPECT_STREQ(fresh.zClassName(), va.zClassName());
      EXPECT_EQ(vBitsOf(fresh.pvElements(), a.size()), vBits(want));
      if (bSubtract) va -= vb;
      else va += vb;
      EXPECT_EQ(vBitsOf(va.pvElements(), a.size()), vBits(want));
      // The target starts as all ones, so an assignment that wrote nothing would show up as a
      // difference from b.
      AUVector& copy = V(code, std::vector<float>(a.size(), 1.0f));
      copy = vb;
      EXPECT_EQ(vBitsOf(copy.pvElements(), b.size()), vBits(b));

      // Matrices of each shape: the stored elements position by position (packed for Hermitian).
      struct Shape {
        ulong r, c;
        bool bHermitian;
      };
      for (Shape s : {Shape{3, 5, false}, Shape{4, 4, false}, Shape{4, 4, true}}) {
        // A packed triangle of order 4 holds 4 * 5 / 2 = 10 elements, thus 20 floats when complex,
        // while the 3x5 shape holds all 15 elements. Both operands share one layout, so adding
        // position by position needs no index mapping.
        const std::size_t count = (s.bHermitian ? s.r * (s.r + 1) / 2 : s.r * s.c) * parts;
        std::vector<float> x = vDraw(rng, count), y = vDraw(rng, count), sum(count);
        // Diagonal element j sits at packed position j * (j + 1) / 2 + j, and its imaginary part
        // is the odd float of that pair. For j = 2 this is position 5, float 11. Both operands are
        // cleared there, so the expected sum and difference are 0 as well.
        if (s.bHermitian && parts == 2)  // real diagonals
          for (ulong j = 0; j < s.r; ++j) x[2 * (j * (j + 1) / 2 + j) + 1] = y[2 * (j * (j + 1) / 2 + j) + 1] = 0;
        for (std::size_t k = 0; k < count; ++k) sum[k] = bSubtract ? x[k] - y[k] : x[k] + y[k];
        AUMatrix& mx = s.bHermitian ? H(code, s.r, x) : M(code, s.r, s.c, x);
        AUMatrix& my = s.bHermitian ? H(code, s.r, y) : M(code, s.r, s.c, y);
        AUMatrix& m = bSubtract ? mx - my : mx + my;
        EXPECT_EQ(vBitsOf(m.pvElements(), count), vBits(sum)) << s.r << "x" << s.c;
        if (bSubtract) mx -= my;
        else mx += my;
        EXPECT_EQ(vBitsOf(mx.pvElements(), count), vBits(sum)) << s.r << "x" << s.c;
      }
    }
  }
}

// Double precision likewise against a plain double loop, with a division by 3 that is a
// multiplication by the double nearest 1/3.
TEST_F(SumsTest, DoublePrecisionEqualsADoubleLoop) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> d(-1e3, 1e3);
  for (ulong code : {kElementReal8, kElementCompl8}) {
    const std::size_t n = 101, parts = code == kElementCompl8 ? 2 : 1;
    std::vector<double> a(n * parts), b(n * parts), sum(n * parts), difference(n * parts),
        third(n * parts);
    for (std::size_t k = 0; k < a.size(); ++k) {
      a[k] = d(rng);
      b[k] = d(rng);
      sum[k] = a[k] + b[k];
      difference[k] = a[k] - b[k];
      // The product is not the same as a[k] / 3: for 5 the quotient rounds to 1.6666666666666667
      // but 5 * (1.0 / 3.0) gives 1.6666666666666665. Writing the expectation as a division would
      // make the exact comparison fail.
      third[k] = a[k] * (1.0 / 3.0);
    }
    auto Make = [&](const std::vector<double>& in_v) -> AUVector& {
      return AUVector::roMake(*sIsotopOf(code), static_cast<ulong>(n), in_v.data(), *ref);
    };
    auto Values = [&](const AUVector& in_r) {
      const double* p = static_cast<const double*>(in_r.pvElements());
      return std::vector<double>(p, p + n * parts);
    };
    AUVector& va = Make(a);
    AUVector& vb = Make(b);
    EXPECT_EQ(Values(va + vb), sum);
    EXPECT_EQ(Values(va - vb), difference);
    EXPECT_EQ(Values(va / ulong{3}), third);
    va -= vb;
    EXPECT_EQ(Values(va), difference);
    va += vb;
    va += vb;
    // va holds a - b at this point and receives b twice. The expression groups from the left just
    // as the two updates do, rounding after each step; replacing it by a + b could differ in the
    // last bit.
    for (std::size_t k = 0; k < a.size(); ++k) difference[k] = difference[k] + b[k] + b[k];
    EXPECT_EQ(Values(va), difference);
  }
}

// The words of a multi-precision vector's elements, one value each.
std::vector<CQuarkValue> vValues(const AUVector& in_r, ulong E, ulong M, int in_iParts = 1) {
  // Elements lie one after another, each taking in_iParts * (E + M) words of 4 bytes. With E = 1,
  // M = 2 and two parts an element has 6 words, so element 2 starts at word 12. E, M and the part
  // count must match the vector's real layout, or the values are cut at the wrong words.
  std::vector<CQuarkValue> v;
  const ulong* pu = static_cast<const ulong*>(in_r.pvElements());
  for (ulong k = 0; k < in_r.unGetDim(); ++k) {
    CQuarkValue x(E, M, in_iParts);
    std::memcpy(x.vWords.data(), pu + k * x.vWords.size(), x.vWords.size() * 4);
    v.push_back(x);
  }
  return v;
}
AUVector& rVectorOf(const std::vector<CQuarkValue>& in_v, ulong in_unCode, CPoolRef& io_rRef) {
  // The words are joined without gaps and the layout is taken from the first value alone. The list
  // must therefore not be empty, and its values must share the same E, M and number of parts.
  std::vector<ulong> words;
  for (const CQuarkValue& x : in_v) words.insert(words.end(), x.vWords.begin(), x.vWords.end());
  return AUVector::roMake(*sIsotopOf(in_unCode, in_v[0].E(), in_v[0].M()),
                          static_cast<ulong>(in_v.size()), words.data(), io_rRef);
}

// Part p of a real (one part) or complex value.
CQuarkValue PartOf(const CQuarkValue& in_r, int in_iPart) {
  // The word count tells the two forms apart: exactly E + M words means a single part. For such a
  // value the index is ignored, so callers keep it below their own number of parts.
  return in_r.vWords.size() == in_r.E() + in_r.M() ? in_r : test::GetPart(in_r, in_iPart == 0);
}
void SetPartOf(CQuarkValue& io_r, int in_iPart, const CQuarkValue& in_rPart) {
  // For a single-part value the whole object is replaced, its E and M included. The part handed in
  // must already have the layout the target is meant to keep.
  if (io_r.vWords.size() == io_r.E() + io_r.M()) io_r = in_rPart;
  else test::SetPart(io_r, in_iPart == 0, in_rPart);
}

// Equal words, or both zero (a zero's first mantissa word is 0; the other words are free).
bool bSameValue(const CQuarkValue& in_rA, const CQuarkValue& in_rB) {
  // Each part stores its exponent words first and its mantissa after them. With E = 1 and M = 2
  // the parts of a complex value start at words 0 and 3, and the zero test looks at words 1 and 4.
  // The step comes from the first argument, so both values need the same layout.
  const std::size_t part = in_rA.E() + in_rA.M();
  for (std::size_t p = 0; p < in_rA.vWords.size(); p += part) {
    const bool bZeroA = in_rA.vWords[p + in_rA.E()] == 0, bZeroB = in_rB.vWords[p + in_rB.E()] == 0;
    if (bZeroA != bZeroB) return false;
    if (!bZeroA && !std::equal(in_rA.vWords.begin() + p, in_rA.vWords.begin() + p + part,
                               in_rB.vWords.begin() + p))
      return false;
  }
  return true;
}

// Multi-precision sums and differences of operands of two layouts, real and complex: the result
// takes the larger E and M and each element is the model's copy into it followed by its
// guard-word addition. A vector whose model raised a flag anywhere comes one exponent word wider.
TEST_F(SumsTest, MultiPrecisionEqualsTheCoreModel) {
  CQuarkSource source(2024);
  // The two maxima are taken independently, so a result can have a layout that neither operand
  // has: {1,3} with {2,1} gives E = 2 and M = 3, and {2,2} with {1,4} gives {2,4}.
  struct Layouts {
    ulong E1, M1, E2, M2;
  };
  for (ulong code : {kElementRealX, kElementComplX}) {
    const int parts = code == kElementComplX ? 2 : 1;
    for (Layouts l : {Layouts{1, 2, 1, 2}, Layouts{1, 3, 2, 1}, Layouts{2, 2, 1, 4}}) {
      for (int round = 0; round < 40; ++round) {
        std::vector<CQuarkValue> a, b;
        for (int k = 0; k < 8; ++k) {
          a.emplace_back(l.E1, l.M1, parts);
          b.emplace_back(l.E2, l.M2, parts);
          for (int p = 0; p < parts; ++p) {
            const CQuarkValue x = source.Draw(l.E1, l.M1);
            // Half the cases near a's exponent, so that cancellation and carries occur.
            const CQuarkValue y = round % 2 ? source.DrawNear(l.E2, l.M2, test::sGetExponent(x))
                                            : source.Draw(l.E2, l.M2);
            SetPartOf(a.back(), p, x);
            SetPartOf(b.back(), p, y);
          }
        }
        const ulong E = std::max(l.E1, l.E2), M = std::max(l.M1, l.M2);
        for (bool bSubtract : {false, true}) {
          // The flags gather over all eight elements and their parts, because one overflow or
          // underflow decides the exponent width of the whole vector. They start afresh for each
          // operation, since a sum may leave the range where the difference of the same operands
          // does not.
          ulong unFlags = 0;
          std::vector<CQuarkValue> want;
          for (int k = 0; k < 8; ++k) {
            CQuarkValue r(E, M, parts);
            for (int p = 0; p < parts; ++p) {
              CQuarkValue part(E, M);
              // The left operand is first brought into the result's layout, then the right one is
              // added from its own layout. The two steps share unFlags, so a flag from either of
              // them counts.
              test::ModelAssign(part, PartOf(a[k], p), unFlags);
              test::ModelAddUpdate(part, PartOf(b[k], p), bSubtract, unFlags);
              SetPartOf(r, p, part);
            }
            want.push_back(r);
          }
          AUVector& va = rVectorOf(a, code, *ref);
          AUVector& vb = rVectorOf(b, code, *ref);
          AUVector& got = bSubtract ? va - vb : va + vb;
          const UQuarkHead head = sLayoutOf(got.roAtom(1, 0));
          // A widened result has another word layout than the values in want, so only its exponent
          // width is checked and the element comparison is left out for this operation.
          if ((unFlags & (kFpOverflow | kFpUnderflow)) != 0) {
            EXPECT_EQ(head.unExponentWords, E + 1);
            continue;
          }
          // These two checks must stop the test on failure: vValues steps through the storage by E
          // and M, and with another layout it would read the wrong words or run past the end.
          ASSERT_EQ(head.unExponentWords, E);
          ASSERT_EQ(head.unMantissaWords, M);
          const std::vector<CQuarkValue> values = vValues(got, E, M, parts);
          for (int k = 0; k < 8; ++k)
            ASSERT_TRUE(bSameValue(values[k], want[k]))
                << "round " << round << " element " << k << " " << (bSubtract ? "-" : "+")
                << " a " << test::Describe(a[k]) << " b " << test::Describe(b[k]);
        }
      }
    }
  }
}

// Integer-valued operands: every sum and difference is the exact GMP one (64 mantissa bits hold
// it).
TEST_F(SumsTest, IntegerValuesGiveExactSums) {
  std::mt19937_64 rng(7);
  std::vector<CQuarkValue> a, b;
  std::vector<long> ia, ib;
  mpz_t z, one;
  mpz_inits(z, one, nullptr);
  mpz_set_ui(one, 1);
  // All calls share z, so a call overwrites the integer of the previous one. The integer is turned
  // into a {1,2} value as the quotient n / 1, which is exact because 64 mantissa bits hold it.
  auto Value = [&](long in_n) {
    mpz_set_si(z, in_n);
    return test::FromExpected(test::RoundExactQuotient(z, one, 1, 2), 1, 2);
  };
  for (int k = 0; k < 64; ++k) {
    // The shift by 4 keeps every magnitude below 2^60, so sums and differences stay below 2^61 and
    // cannot overflow a 64-bit long. The second operand is shifted by 4 to 53 bits, leaving
    // between 60 and 11, so the exponents to be aligned range from close to far apart. The two
    // sign patterns, by 3 and by 2, give all four sign combinations.
    ia.push_back(static_cast<long>(rng() >> 4) * (k % 3 == 0 ? -1 : 1));
    ib.push_back(static_cast<long>(rng() >> (4 + k % 50)) * (k % 2 == 0 ? -1 : 1));
    a.push_back(Value(ia.back()));
    b.push_back(Value(ib.back()));
  }
  AUVector& va = rVectorOf(a, kElementRealX, *ref);
  AUVector& vb = rVectorOf(b, kElementRealX, *ref);
  const std::vector<CQuarkValue> sum = vValues(va + vb, 1, 2), difference = vValues(va - vb, 1, 2);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(sum[k].vWords, Value(ia[k] + ib[k]).vWords) << ia[k] << " + " << ib[k];
    EXPECT_EQ(difference[k].vWords, Value(ia[k] - ib[k]).vWords) << ia[k] << " - " << ib[k];
  }
  mpz_clears(z, one, nullptr);
}

// The status rules of sums and differences, vectors and matrices, in one table: what the target
// or result holds afterwards, the code and the text.
TEST_F(SumsTest, StatusRules) {
  // Both values are normal floats, but their difference of about 1e-39 is below the smallest
  // normal one, about 1.18e-38.
  const float fTiny = 1.5e-38f, fTiny2 = 1.4e-38f;  // their difference is denormal
  struct Row {
    const char* zCase;
    std::function<AObject*()> run;  // the container to inspect afterwards
    int iCode;
    const char* zText;
    std::vector<float> want;  // its stored floats (single cases)
  };
  // Each row stores its target in one of these two pointers before the operation under test runs.
  // A throw keeps the lambda from returning anything, so the contents after a failure can only be
  // reached this way.
  AUVector* pTarget = nullptr;
  AUMatrix* pMatrix = nullptr;
  const Row rows[] = {
      {"single vector -=, one denormal difference",
       [&] {
         // An underflow costs only the element concerned: the first difference becomes 0, while 3
         // - 1 = 2 and 5 - 2 = 3 are kept, although the call still ends with 201.
         pTarget = &V(kElementReal4, {fTiny, 3, 5});
         *pTarget -= V(kElementReal4, {fTiny2, 1, 2});
         return pTarget;
       },
       201, "AUVector::roSubtrUpdate", {0, 2, 3}},
      {"single vector -=, one overflowing difference",
       [&] {
         // 3e38 + 3e38 exceeds the largest float, about 3.4e38. Unlike an underflow this clears
         // the whole target, so the valid differences 2 and 3 are lost too.
         pTarget = &V(kElementReal4, {3e38f, 3, 5});
         *pTarget -= V(kElementReal4, {-3e38f, 1, 2});
         return pTarget;
       },
       202, "AUVector::roSubtrUpdate", {0, 0, 0}},
      {"single complex vector +=, one denormal imaginary part",
       [&] {
         // The rule applies to each part separately: only the imaginary part is set to 0, and the
         // real part of the same element keeps 1 + 1 = 2.
         pTarget = &V(kElementCompl4, {1, fTiny, 2, 2});
         *pTarget += V(kElementCompl4, {1, -fTiny2, 1, 1});
         return pTarget;
       },
       201, "AUVector::roAddUpdate", {2, 0, 3, 3}},
      {"single vector += itself, overflow",
       [&] {
         pTarget = &V(kElementReal4, {3e38f, 1});
         *pTarget += *pTarget;
         return pTarget;
       },
       202, "AUVector::roAddUpdate", {0, 0}},
      {"rectangular -=, one denormal difference",
       [&] {
         pMatrix = &M(kElementReal4, 1, 2, {fTiny, 4});
         *pMatrix -= M(kElementReal4, 1, 2, {fTiny2, 1});
         return pMatrix;
       },
       201, "AUMatrixRect::roSubtrUpdate", {0, 3}},
      {"Hermitian +=, overflow",
       [&] {
         pMatrix = &H(kElementReal4, 2, {3e38f, 1, 2});
         *pMatrix += H(kElementReal4, 2, {3e38f, 1, 2});
         return pMatrix;
       },
       202, "AUMatrixSqHerm::roAddUpdate", {0, 0, 0}},
      {"general -= Hermitian, one denormal difference: the vector's text",
       [&] {
         // The packed triangle {t, 1, 1} stands for the full matrix {t, 1, 1, 1}, its one
         // off-diagonal element being used on both sides. Column by column this leaves {0, 2 - 1,
         // 3 - 1, 4 - 1}.
         pMatrix = &M(kElementReal4, 2, 2, {fTiny, 2, 3, 4});
         *pMatrix -= H(kElementReal4, 2, {fTiny2, 1, 1});
         return pMatrix;
       },
       201, "AUVector::roSubtrUpdate", {0, 1, 2, 3}},
      {"general += Hermitian, overflow",
       [&] {
         // In column order the third element is (0,1), where 3e38 meets 3e38 and overflows. Its
         // mirror (1,0) gets 2 + 3e38, which still fits, yet the whole matrix is cleared.
         pMatrix = &M(kElementReal4, 2, 2, {1, 2, 3e38f, 4});
         *pMatrix += H(kElementReal4, 2, {1, 3e38f, 1});
         return pMatrix;
       },
       202, "AUMatrixSqHerm::roAddUpdate", {0, 0, 0, 0}},
      {"check flag: += overflow throws at once and keeps what was written",
       [&] {
         pTarget = &V(kElementReal4, {3e38f, 1});
         // Both operands are built before the guard, so only the addition runs under the check
         // flag. The infinity and 1 + 3 = 4 are already stored when the exception leaves, and the
         // clearing seen in the other overflow rows does not take place.
         AUVector& source = V(kElementReal4, {3e38f, 3});
         CCheckEveryOperationGuard check;
         *pTarget += source;
         return pTarget;
       },
       202, "AddUpdate(SAtom&,SAtom&)", {std::numeric_limits<float>::infinity(), 4}},
      {"empty vectors: complex into real changes nothing",
       [&] {
         // The same type combination is refused with 301 as soon as there are elements, as the
         // next row shows. With dimension 0 neither the assignment nor the update reports
         // anything.
         pTarget = &V(kElementReal4, {});
         *pTarget = V(kElementCompl4, {});
         *pTarget -= V(kElementCompl4, {});
         return pTarget;
       },
       0, "", {}},
      {"complex into real: 301, nothing written",
       [&] {
         pTarget = &V(kElementReal4, {1, 2});
         *pTarget += V(kElementCompl4, {1, 1, 1, 1});
         return pTarget;
       },
       301, nullptr, {1, 2}},
      {"complex Hermitian into a real general target: 301, nothing written",
       [&] {
         pMatrix = &M(kElementReal4, 2, 2, {1, 2, 3, 4});
         *pMatrix = H(kElementCompl4, 2, {1, 0, 1, 1, 1, 0});
         return pMatrix;
       },
       301, nullptr, {1, 2, 3, 4}},
  };
  for (const Row& row : rows) {
    // The stream is rewound for each row because the empty-vector row expects an empty text
    // straight after a row that raised 202.
    RewindMessageStream();
    AObject* pInspected = nullptr;
    EXPECT_EQ(iCodeOf([&] { pInspected = row.run(); }), row.iCode) << row.zCase;
    // A null text marks rows where only the code and the contents are checked.
    if (row.zText != nullptr) {
      EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
    }
    const bool bVector = pTarget != nullptr;
    const void* pv = bVector ? pTarget->pvElements() : pMatrix->pvElements();
    EXPECT_EQ(vBitsOf(pv, row.want.size()), vBits(row.want)) << row.zCase;
    static_cast<void>(pInspected);
    // Both pointers must be cleared again: pTarget is asked first, so one left over from a vector
    // row would make a later matrix row inspect the wrong container.
    pTarget = nullptr;
    pMatrix = nullptr;
  }
}

// New results never throw: a {1,1} sum beyond the exponent range comes as {2,1} holding the
// model's value, and only the result's block is left.
TEST_F(SumsTest, NewSumsWiden) {
  CQuarkValue big(1, 1);  // +0.5 at the largest exponent
  test::SetExponent(big, test::sMaxExponent(1));
  big.vWords[1] = 0xC0000000u;
  AUVector& a = rVectorOf({big, big}, kElementRealX, *ref);
  // The pool is recorded after the operands exist, so the later comparison counts only what the
  // sum itself leaves behind.
  const auto before = sPoolState();
  AUVector& sum = a + a;
  ASSERT_STREQ(sum.zClassName(), "CUVectorRealX");
  const UQuarkHead head = sLayoutOf(sum.roAtom(1, 0));
  EXPECT_EQ(head.unExponentWords, 2u);
  EXPECT_EQ(head.unMantissaWords, 1u);
  ulong unFlags = 0;
  CQuarkValue want(2, 1);
  test::ModelAssign(want, big, unFlags);
  test::ModelAddUpdate(want, big, false, unFlags);
  // This guards the expectation itself: with two exponent words the doubled value is in range, so
  // the model's words are a true sum and not the product of an overflow.
  EXPECT_EQ(unFlags & (kFpOverflow | kFpUnderflow), 0u);
  for (const CQuarkValue& x : vValues(sum, 2, 1)) EXPECT_EQ(x.vWords, want.vWords);
  // Exactly one more block means that the block of the narrow first attempt has been given back.
  // The byte count below confirms that the remaining one is the widened result.
  EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);
  EXPECT_EQ(sPoolState().aunBytes[ref->bGetClass() ? 1 : 0],
            before.aunBytes[ref->bGetClass() ? 1 : 0] + sum.unSizeOf());
  // The overflow of the first attempt is expected to be handled within the operation; a nonzero
  // status here would mean it had outlived it.
  EXPECT_EQ(uiClearFpStatus(), 0u);

  // With the check flag set the first attempt throws at once and its result stays.
  const auto checked = sPoolState();
  EXPECT_EQ(iCodeOf([&] {
              CCheckEveryOperationGuard check;
              a + a;
            }),
            202);
  EXPECT_STREQ(zMessageText(), "AddUpdate(SAtom&,SAtom&)");
  EXPECT_EQ(sPoolState().unBlocks, checked.unBlocks + 1);

  // Empty operands: an empty vector of the promoted type.
  AUVector& empty = V(kElementReal4, {}) + V(kElementCompl4, {});
  EXPECT_STREQ(empty.zClassName(), "CUVectorCompl4");
  EXPECT_EQ(empty.unGetDim(), 0u);

  // Single precision widening to double: an overflowing sum, and a denormal difference kept as a
  // double value.
  int iCode = iCodeOf([&] {
    AUVector& wide = V(kElementReal4, {3e38f, 1}) + V(kElementReal4, {3e38f, 2});
    EXPECT_STREQ(wide.zClassName(), "CUVectorReal8");
    EXPECT_EQ(static_cast<double*>(wide.pvElements())[0], 6e38);
    AUVector& tiny = V(kElementReal4, {1.5e-38f}) - V(kElementReal4, {1.4e-38f});
    EXPECT_STREQ(tiny.zClassName(), "CUVectorReal8");
    // The expectation widens the float literals first, because the nearest float to 1.5e-38 is not
    // the nearest double. The result of about 1e-39 is denormal as a float but an ordinary normal
    // double.
    EXPECT_EQ(static_cast<double*>(tiny.pvElements())[0], double{1.5e-38f} - double{1.4e-38f});
  });
  // Only code 10005 leads to a skip, and it comes after the multi-precision and empty-operand
  // checks, which have run by then. Any other nonzero code fails in the next line.
  if (iCode == 10005) GTEST_SKIP() << "single into double element kernels not built yet";
  EXPECT_EQ(iCode, 0);
}

// Dimensions that differ: 501 with the operation's text, nothing allocated or changed.
TEST_F(SumsTest, DimensionsMismatch) {
  AUVector& v3 = V(kElementReal4, {1, 2, 3});
  AUVector& v4 = V(kElementReal4, {1, 2, 3, 4});
  // The 2x3 and 3x2 matrices both hold six elements, so a check that compared only element counts
  // would let them through; rows and columns have to be compared.
  AUMatrix& m23 = M(kElementReal4, 2, 3, {1, 2, 3, 4, 5, 6});
  AUMatrix& m32 = M(kElementReal4, 3, 2, {1, 2, 3, 4, 5, 6});
  AUMatrix& g2 = M(kElementReal4, 2, 2, {1, 2, 3, 4});
  AUMatrixSqHerm& h3 = H(kElementReal4, 3, {1, 2, 3, 4, 5, 6});
  const auto before = sPoolState();
  struct Row {
    std::function<void()> run;
    const char* zText;
  };
  // Where a general and a Hermitian matrix meet, the text names the class of the right operand: g2
  // + h3 reports AUMatrixSqHerm and h3 - g2 reports AUMatrixSqGen.
  const Row rows[] = {
      {[&] { v3 + v4; }, "AUVector::roAddAssign(AUVector&)"},
      {[&] { v3 - v4; }, "AUVector::roSubtrAssign(AUVector&)"},
      {[&] { v3 = v4; }, "AUVector::roAssign"},
      {[&] { v3 += v4; }, "AUVector::roAddUpdate"},
      {[&] { v3 -= v4; }, "AUVector::roSubtrUpdate"},
      {[&] { m23 + m32; }, "AUMatrixRect::roHelpAddAssign"},
      {[&] { m23 - m32; }, "AUMatrixRect::SubtrAssign"},
      {[&] { m23 = m32; }, "AUMatrixRect::roAssign"},
      {[&] { g2 + h3; }, "AUMatrixSqHerm::roHelpAddAssign"},
      {[&] { g2 -= h3; }, "AUMatrixSqHerm::roSubtrUpdate"},
      {[&] { h3 - g2; }, "AUMatrixSqGen::roHelpSubtrAssign"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(iCodeOf(row.run), 501) << row.zText;
    EXPECT_STREQ(zMessageText(), row.zText);
  }
  // All eleven refused operations together leave the pool as it was, so the dimensions must be
  // compared before a result is allocated.
  EXPECT_EQ(sPoolState(), before);
  EXPECT_EQ(vFloats(v3.pvElements(), 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(vFloats(m23.pvElements(), 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

// The kinds of both operands decide: the class and mode word of a new result, or 102 naming the
// left operand or target first.
TEST_F(SumsTest, KindTables) {
  AUMatrix& r = M(kElementReal4, 2, 3, {1, 2, 3, 4, 5, 6});
  AUMatrix& g = M(kElementReal4, 2, 2, {1, 2, 3, 4});
  // The mode word is 1 on purpose: the sum and difference of this matrix with itself must come
  // back with 0, which shows that the operands' word is not carried over.
  AUMatrix& h = H(kElementReal4, 2, {1, 2, 3}, 1);
  // This order indexes both tables below, left operand or target by row and right operand by
  // column. The 2x3 matrix also differs in dimensions from the other two, yet those pairs expect
  // 102 and not 501, so the kinds are judged before the dimensions.
  AUMatrix* kinds[] = {&r, &g, &h};
  const char* names[] = {"CUMatrixRectReal4", "CUMatrixSqGenReal4", "CUMatrixSqHermReal4"};
  // The new results (+ and -): class, or nullptr for 102.
  const char* newResult[3][3] = {{"CUMatrixRectReal4", nullptr, nullptr},
                                 {nullptr, "CUMatrixSqGenReal4", "CUMatrixSqGenReal4"},
                                 {nullptr, "CUMatrixSqGenReal4", "CUMatrixSqHermReal4"}};
  // The in-place forms: done, or 102.
  const bool inPlace[3][3] = {{true, false, false}, {false, true, true}, {false, false, true}};
  struct Op {
    const char* zOp;
    const char* zDefault;
    bool bNew;
    std::function<AUMatrix&(AUMatrix&, AUMatrix&)> run;
  };
  const Op ops[] = {
      {" + ", "AUMatrix::roHelpAddAssign: ", true, [](AUMatrix& a, AUMatrix& b) -> AUMatrix& { return a + b; }},
      {" - ", "AUMatrix::roHelpSubtrAssign: ", true, [](AUMatrix& a, AUMatrix& b) -> AUMatrix& { return a - b; }},
      {" = ", "AUMatrix::roAssign: ", false, [](AUMatrix& a, AUMatrix& b) -> AUMatrix& { return a.operator=(b); }},
      {" += ", "AUMatrix::roAddUpdate: ", false, [](AUMatrix& a, AUMatrix& b) -> AUMatrix& { return a += b; }},
      {" -= ", "AUMatrix::roSubtrUpdate: ", false, [](AUMatrix& a, AUMatrix& b) -> AUMatrix& { return a -= b; }},
  };
  for (const Op& op : ops)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const std::string zCase = std::string(names[i]) + op.zOp + names[j];
        // In place, work on a copy so that every pair starts from the same operands.
        AUMatrix& a = op.bNew ? *kinds[i] : kinds[i]->roClone();
        const std::vector<float> before = vFloats(a.pvElements(), a.unGetCount());
        // The pointer stays null when the operation throws. It is used only after the code has
        // been asserted to be 0.
        AUMatrix* pResult = nullptr;
        const int iCode = iCodeOf([&] { pResult = &op.run(a, *kinds[j]); });
        const bool bDone = op.bNew ? newResult[i][j] != nullptr : inPlace[i][j];
        if (!bDone) {
          EXPECT_EQ(iCode, 102) << zCase;
          // The text is the operation's prefix followed by both class names around the operator,
          // for example "AUMatrix::roHelpAddAssign: CUMatrixRectReal4 + CUMatrixSqGenReal4".
          EXPECT_EQ(std::string(zMessageText()), op.zDefault + zCase) << zCase;
          EXPECT_EQ(vFloats(a.pvElements(), a.unGetCount()), before) << zCase;
          continue;
        }
        ASSERT_EQ(iCode, 0) << zCase;
        if (op.bNew) {
          EXPECT_STREQ(pResult->zClassName(), newResult[i][j]) << zCase;
          if (i == 2 && j == 2) {
            EXPECT_EQ(static_cast<AUMatrixSqHerm*>(pResult)->unGetCholeskyFlag(), 0u) << zCase;
          }
        } else {
          EXPECT_EQ(pResult, &a) << zCase;
        }
      }
}

// A Hermitian matrix meets a general one over its full value: below the diagonal and on it the
// conjugates of the stored upper triangle.
TEST_F(SumsTest, HermitianIntoGeneral) {
  using Z = std::complex<float>;
  const ulong n = 3;
  // Packed by columns: (0,0) (0,1) (1,1) (0,2) (1,2) (2,2); a complex diagonal on purpose.
  const std::vector<float> packed = {1, 0.5f, 2, 3, 4, -1, 5, 6, 7, 8, 9, 0.25f};
  // The larger index picks the packed column, so (2,1) and (1,2) share position 3 + 1 = 4, floats
  // 8 and 9, which is 7 + 8i. (1,2) returns it as stored and (2,1) returns 7 - 8i. The diagonal is
  // conjugated too: the stored 4 - i at (1,1) counts as 4 + i.
  auto Full = [&](ulong i, ulong j) {
    const ulong lo = std::min(i, j), hi = std::max(i, j);
    const std::size_t p = 2 * (hi * (hi + 1) / 2 + lo);
    const Z stored(packed[p], packed[p + 1]);
    return i < j ? stored : std::conj(stored);
  };
  AUMatrixSqHerm& h = H(kElementCompl4, n, packed);
  std::mt19937 rng(3);
  const std::vector<float> gv = vDraw(rng, 2 * n * n);
  // The general operand is stored by full columns, so (i,j) is element j * n + i, unlike the
  // packed order used for the Hermitian one.
  auto G = [&](ulong i, ulong j) { return Z(gv[2 * (j * n + i)], gv[2 * (j * n + i) + 1]); };
  auto Elements = [&](const AUMatrix& m) {
    std::vector<Z> v;
    const float* p = static_cast<const float*>(m.pvElements());
    for (ulong k = 0; k < n * n; ++k) v.emplace_back(p[2 * k], p[2 * k + 1]);
    return v;
  };
  struct Row {
    const char* zCase;
    std::function<AUMatrix&()> run;
    std::function<Z(ulong, ulong)> want;
  };
  // Each row builds its general operand anew from gv, since the in-place forms overwrite theirs.
  // The expectations keep the operand order of the case, because H - G and G - H differ in sign.
  const Row rows[] = {
      {"G := H", [&]() -> AUMatrix& { return M(kElementCompl4, n, n, gv).operator=(h); }, Full},
      {"G += H", [&]() -> AUMatrix& { return M(kElementCompl4, n, n, gv) += h; },
       [&](ulong i, ulong j) { return G(i, j) + Full(i, j); }},
      {"G -= H", [&]() -> AUMatrix& { return M(kElementCompl4, n, n, gv) -= h; },
       [&](ulong i, ulong j) { return G(i, j) - Full(i, j); }},
      {"H + G", [&]() -> AUMatrix& { return h + M(kElementCompl4, n, n, gv); },
       [&](ulong i, ulong j) { return Full(i, j) + G(i, j); }},
      {"H - G", [&]() -> AUMatrix& { return h - M(kElementCompl4, n, n, gv); },
       [&](ulong i, ulong j) { return Full(i, j) - G(i, j); }},
      {"G + H", [&]() -> AUMatrix& { return M(kElementCompl4, n, n, gv) + h; },
       [&](ulong i, ulong j) { return G(i, j) + Full(i, j); }},
      {"G - H", [&]() -> AUMatrix& { return M(kElementCompl4, n, n, gv) - h; },
       [&](ulong i, ulong j) { return G(i, j) - Full(i, j); }},
  };
  for (const Row& row : rows) {
    AUMatrix& m = row.run();
    EXPECT_STREQ(m.zClassName(), "CUMatrixSqGenCompl4") << row.zCase;
    const std::vector<Z> got = Elements(m);
    for (ulong j = 0; j < n; ++j)
      for (ulong i = 0; i < n; ++i) {
        const Z want = row.want(i, j);
        // Comparing the 64 bits of both parts is stricter than ==, which would accept -0 for +0
        // and thus miss a wrong sign on a zero part.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[j * n + i]), std::bit_cast<std::uint64_t>(want))
            << row.zCase << " (" << i << "," << j << ") " << got[j * n + i] << " " << want;
      }
  }
}

}  // namespace
}  // namespace velmora
