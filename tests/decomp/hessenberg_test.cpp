// Hessenberg objects and the reduction: the twelve classes, the edge cases of the elimination,
// bit-identity with a plain double replay and with the MPFR models of the core's steps, the
// similarity A·Z₀ = Z₀·H, and what a failure leaves.
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "containers/fp_checks.h"
#include "decomp/auhessenberg.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "tests/containers/container_fixture.h"
#include "tests/elements/kernels/double_replay.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

// Builds matrices and reads back what roMakeHessenberg leaves in them. The elements hold H on and
// above the subdiagonal and the elimination's multipliers below it. The record has one 1-based
// entry per row: entry k names the row that was exchanged with row k, or k itself when there was
// no exchange, and entry 1 is 1.
class HessenbergTest : public ContainerTest {
 protected:
  // Elements are given column by column. in_unM is the number of mantissa words and matters to the
  // multi-precision test, which passes 2 and 4.
  AUMatrixSqGen& rGen(ulong in_unType, ulong n, const void* in_pv, ulong in_unM = 1) {
    CIsotopCopy type = sIsotopOf(in_unType, 1, in_unM);
    return AUMatrixSqGen::roMake(*type, n, in_pv, *ref);
  }
  // Elements are the packed upper triangle by columns: a11, a12, a22, a13 and so on. in_sK ends up
  // in the object's flags word.
  AUMatrixSqHerm& rHerm(ulong in_unType, ulong n, const void* in_pv, slong in_sK = 0) {
    CIsotopCopy type = sIsotopOf(in_unType);
    return AUMatrixSqHerm::roMake(*type, n, in_pv, in_sK, true, *ref);
  }
  static std::vector<ulong> vRecord(const AUHessenberg& in_rH) {
    // piLastArray returns null once the second array is switched off, so the record must be
    // present here unless the order is 0.
    const ulong* p = in_rH.piLastArray();
    return std::vector<ulong>(p, p + in_rH.unGetDim());
  }
  // in_unCount counts values of T, not matrix elements: a complex n × n matrix read as double
  // needs 2·n·n.
  template <class T>
  static std::vector<T> vElements(const AUHessenberg& in_rH, uint64 in_unCount) {
    std::vector<T> v(in_unCount);
    std::memcpy(v.data(), in_rH.pvElements(), in_unCount * sizeof(T));
    return v;
  }
};

TEST_F(HessenbergTest, TwelveClasses) {
  struct SRow {
    ulong unType;
    bool bHerm;
    const char* zName;
    ulong unCode;
    ulong unHeader, unElement;
  };
  // In these rows a Hermitian code is the general one plus 0x4000, and a real code has bit 8 set
  // where the complex one has it clear. The X rows use one mantissa word, so a real element is two
  // 4-byte words, 8 bytes, and a complex one 16.
  const SRow aRows[] = {
      {kElementReal4, false, "CUHessenbergGenReal4", 0x210f, 16, 4},
      {kElementReal8, false, "CUHessenbergGenReal8", 0x211f, 16, 8},
      {kElementRealX, false, "CUHessenbergGenRealX", 0x213f, 24, 8},
      {kElementCompl4, false, "CUHessenbergGenCompl4", 0x2107, 16, 8},
      {kElementCompl8, false, "CUHessenbergGenCompl8", 0x2117, 16, 16},
      {kElementComplX, false, "CUHessenbergGenComplX", 0x2137, 24, 16},
      {kElementReal4, true, "CUHessenbergHermReal4", 0x610f, 16, 4},
      {kElementReal8, true, "CUHessenbergHermReal8", 0x611f, 16, 8},
      {kElementRealX, true, "CUHessenbergHermRealX", 0x613f, 24, 8},
      {kElementCompl4, true, "CUHessenbergHermCompl4", 0x6107, 16, 8},
      {kElementCompl8, true, "CUHessenbergHermCompl8", 0x6117, 16, 16},
      {kElementComplX, true, "CUHessenbergHermComplX", 0x6137, 24, 16},
  };
  for (const SRow& row : aRows) {
    // Order 0 checks that an object with no elements and an empty record still has its class,
    // header and size.
    for (ulong n : {0u, 3u}) {
      AUHessenberg& h = row.bHerm ? rHerm(row.unType, n, nullptr).roMakeHessenberg()
                                  : rGen(row.unType, n, nullptr).roMakeHessenberg();
      EXPECT_STREQ(h.zClassName(), row.zName);
      EXPECT_EQ(h.unTypeCode(), row.unCode);
      EXPECT_TRUE(h.bIsHessenberg());
      EXPECT_FALSE(h.bIsMatrix() || h.bIsVector() || h.bIsNumber() || h.bIsCompleteLU());
      EXPECT_TRUE(h.bIsFloat() && h.bIsFinite());
      // Relies on the real element types being numbered below kElementCompl4.
      EXPECT_EQ(h.bIsReal(), row.unType < kElementCompl4) << row.zName;
      EXPECT_EQ(h.bIsComplex(), row.unType >= kElementCompl4) << row.zName;
      EXPECT_EQ(h.bIsZero(), n == 0);
      EXPECT_EQ(h.unHeaderSize(), row.unHeader);
      EXPECT_EQ(h.unElementSize(), row.unElement);
      EXPECT_EQ(h.unGetCount(), uint64{n} * n);
      EXPECT_FALSE(h.bHasFirstArray());
      EXPECT_TRUE(h.bHasSecondArray());
      // The record adds 4 bytes per row after the elements: order 3 in Real8 needs 16 + 72 + 12 =
      // 100 bytes before rounding.
      EXPECT_EQ(h.unSizeOf(), unRoundToBlock(row.unHeader + row.unElement * n * n + 4 * n));
      // The size computed from the object's own fields must agree with the length the allocator
      // recorded for the block.
      EXPECT_EQ(h.unSizeOf(), CMemory::pGetHeader(&h)->unLength);
      EXPECT_EQ(h.roAtom().unElementType(), row.unType);
    }
  }
}

TEST_F(HessenbergTest, EdgeCasesOfTheElimination) {
  // n = 1: the record of one entry, written 1.
  const double one[] = {7};
  AUHessenberg& h1 = rGen(kElementReal8, 1, one).roMakeHessenberg();
  EXPECT_EQ(vRecord(h1), std::vector<ulong>{1});
  EXPECT_EQ(vElements<double>(h1, 1), std::vector<double>{7});
  EXPECT_EQ(h1.unSizeOf(), unRoundToBlock(16 + 8 + 4));

  // n = 2: one pass that records 2 and divides nothing.
  const double two[] = {1, 3, 2, 4};
  // The single candidate in column 1 is row 2 itself, and no row lies below it, so the elements
  // come back untouched.
  AUHessenberg& h2 = rGen(kElementReal8, 2, two).roMakeHessenberg();
  EXPECT_EQ(vRecord(h2), (std::vector<ulong>{1, 2}));
  EXPECT_EQ(vElements<double>(h2, 4), (std::vector<double>{1, 3, 2, 4}));

  // A zero column below the subdiagonal records m and changes nothing.
  const double zc[] = {1, 0, 0, 2, 3, 4, 5, 6, 7};
  AUHessenberg& h3 = rGen(kElementReal8, 3, zc).roMakeHessenberg();
  EXPECT_EQ(vRecord(h3), (std::vector<ulong>{1, 2, 3}));
  EXPECT_EQ(vElements<double>(h3, 9), std::vector<double>(zc, zc + 9));

  // Equal candidates (|-2| = |2|): the topmost row is the pivot, no exchange; multiplier -1.
  const double eq[] = {1, -2, 2, 0, 1, 0, 0, 0, 1};
  // The multiplier 2 / -2 = -1 replaces the eliminated 2 in row 3 of column 1, which is why a
  // nonzero value is expected below the subdiagonal.
  AUHessenberg& h4 = rGen(kElementReal8, 3, eq).roMakeHessenberg();
  EXPECT_EQ(vRecord(h4), (std::vector<ulong>{1, 2, 3}));
  // Row 3 -= (-1)·row 2 (columns 2, 3); column 2 += (-1)·column 3.
  EXPECT_EQ(vElements<double>(h4, 9), (std::vector<double>{1, -2, -1, 0, 1, 0, 0, 0, 1}));

  // A larger candidate below: rows and columns 2 and 3 exchanged, recorded 3.
  const double big[] = {1, 1, 4, 0, 1, 0, 0, 0, 1};
  // The last entry of the record is 3 because the second pass has row 3 as its sole candidate.
  AUHessenberg& h6 = rGen(kElementReal8, 3, big).roMakeHessenberg();
  EXPECT_EQ(vRecord(h6), (std::vector<ulong>{1, 3, 3}));
  // Exchanged: column 1 = (1, 4, 1) with multiplier 1/4; column 2 ↔ 3, rows 2 ↔ 3.
  EXPECT_EQ(vElements<double>(h6, 3), (std::vector<double>{1, 4, 0.25}));

  // Hermitian 2 × 2 with a12 = z: a21 = conj(z), a Hermitian Hessenberg class.
  const double herm[] = {2, 0, 1, 3, 5, 0};  // packed: a11, a12 = 1 + 3i, a22
  // The upper element 1 + 3i must appear conjugated at a21, which comes before a12 in column
  // order: hence 1, -3 and then 1, 3 below.
  AUMatrixSqHerm& m = rHerm(kElementCompl8, 2, herm);
  AUHessenberg& hh = m.roMakeHessenberg();
  EXPECT_STREQ(hh.zClassName(), "CUHessenbergHermCompl8");
  EXPECT_EQ(hh.unTypeCode() & 0x4000u, 0x4000u);
  EXPECT_EQ(vElements<double>(hh, 8), (std::vector<double>{2, 0, 1, -3, 1, 3, 5, 0}));
  // The record of two 4-byte words accounts for the 8 bytes beyond the plain square matrix.
  EXPECT_EQ(hh.unSizeOf(), sMatrixSqGenLayout(kElementCompl8, 0, 0, 2).unBlockBytes() + 8);
  EXPECT_EQ(vRecord(hh), (std::vector<ulong>{1, 2}));
}

TEST_F(HessenbergTest, HermitianUnpacksEveryColumnThenReduces) {
  // Real symmetric 4 × 4 against the same matrix given in full.
  const float packed[] = {4, 1, 5, 2, 3, 6, -1, 0.5f, 2, 7};
  // Packed column 3 is (2, 3, 6); in full it gains a43 = 2 from the fourth packed column. Equal
  // results mean that unpacking is finished before the first elimination step reads a column.
  const float full[] = {4, 1, 2, -1, 1, 5, 3, 0.5f, 2, 3, 6, 2, -1, 0.5f, 2, 7};
  AUHessenberg& a = rHerm(kElementReal4, 4, packed, 1).roMakeHessenberg();
  AUHessenberg& b = rGen(kElementReal4, 4, full).roMakeHessenberg();
  EXPECT_EQ(vElements<float>(a, 16), vElements<float>(b, 16));
  EXPECT_EQ(vRecord(a), vRecord(b));
  // The mode word stays in the flags word, bit 0 cleared and bit 1 set.
  EXPECT_EQ(a.unGetFlags(), 2u);
  EXPECT_STREQ(a.zClassName(), "CUHessenbergHermReal4");
}

// ---- replays ------------------------------------------------------------------------------

// ELMHES on the plain double values, step by step as the element operations round.
void ReplayDouble(ulong n, std::vector<SD>& a, std::vector<ulong>& rec) {
  rec.assign(n, 0);
  // Row 1 never takes part in an exchange, so its entry is fixed; an empty matrix has no entry to
  // write.
  if (n > 0) rec[0] = 1;
  auto at = [&](ulong i, ulong j) -> SD& { return a[j * n + i]; };
  for (ulong r = 1; r < n; ++r) {
    const ulong c = r - 1;
    // Starting from row r with magnitude 0 and replacing on strictly greater keeps the topmost of
    // equal candidates, and leaves row r recorded for a zero column.
    ulong best = r;
    double dBest = 0.0;
    for (ulong i = r; i < n; ++i) {
      // The pivot size of a complex element is |re| + |im|, not its modulus: 3 + 4i counts as 7.
      // Using the modulus could choose another row and change the record.
      const double d = std::fabs(at(i, c).re) + std::fabs(at(i, c).im);
      if (d > dBest) dBest = d, best = i;
    }
    rec[r] = best + 1;
    if (best != r) {
      // Starts at column c, so multipliers stored in earlier columns stay in their rows. Whoever
      // accumulates the transformations must therefore apply the exchanges to them.
      for (ulong j = c; j < n; ++j) std::swap(at(best, j), at(r, j));
      // The matching column exchange runs over all rows; without it the step would not be a
      // similarity and the eigenvalues would change.
      for (ulong i = 0; i < n; ++i) std::swap(at(i, best), at(i, r));
    }
    const SD x = at(r, c);
    // The pivot is the largest candidate, so zero here means the whole column is already zero from
    // row r down, and there is nothing to divide by.
    if (x.re == 0 && x.im == 0) continue;
    // One inverse multiplies all candidates, which rounds twice where a division rounds once: in
    // doubles 49 · (1/49) is not 1. Dividing instead would break the bit-for-bit match.
    const SD inv = dInverse(x);
    for (ulong k = r + 1; k < n; ++k) at(k, c) = dMult(at(k, c), inv);
    // The row and column updates must stay interleaved for each k. The column update changes at(r,
    // r), which the next k's row update reads, so two separate loops would round differently
    // though they agree in exact arithmetic.
    for (ulong k = r + 1; k < n; ++k) {
      const SD y = at(k, c);
      // Starts at column r, because column c now holds the multiplier y rather than the zero it
      // stands for.
      for (ulong j = r; j < n; ++j) at(k, j) = dMultAdd(at(k, j), y, at(r, j), true);
      // Adding y times column k to column r undoes the row subtraction from the right and
      // completes the similarity.
      for (ulong i = 0; i < n; ++i) at(i, r) = dMultAdd(at(i, r), y, at(i, k), false);
    }
  }
}

TEST_F(HessenbergTest, DoubleMatchesThePlainReplayBitForBit) {
  std::mt19937_64 rng(34);
  std::uniform_real_distribution<double> u(-4, 4);
  for (bool bComplex : {false, true}) {
    for (int iCase = 0; iCase < 40; ++iCase) {
      // Orders run from 1 to 13, so the cases with no elimination at all are covered too.
      const ulong n = 1 + iCase % 13;
      const ulong unParts = bComplex ? 2 : 1;
      std::vector<double> src(n * n * unParts);
      // About one value in five is zero, to reach zero candidates and skipped columns that a
      // continuous distribution would practically never give.
      for (double& d : src) d = (rng() % 5 == 0) ? 0.0 : u(rng);
      std::vector<SD> ref(n * n);
      for (ulong k = 0; k < n * n; ++k)
        ref[k] = bComplex ? SD{src[2 * k], src[2 * k + 1], true} : SD{src[k], 0, false};
      std::vector<ulong> rec;
      ReplayDouble(n, ref, rec);
      AUHessenberg& h =
          rGen(bComplex ? kElementCompl8 : kElementReal8, n, src.data()).roMakeHessenberg();
      const std::vector<double> got = vElements<double>(h, n * n * unParts);
      // Real sources have one double per element and complex ones two, so the real part of element
      // k is at k · unParts.
      for (ulong k = 0; k < n * n; ++k) {
        ASSERT_EQ(Bits(got[k * unParts]), Bits(ref[k].re)) << "case " << iCase << " k " << k;
        if (bComplex) {
          ASSERT_EQ(Bits(got[2 * k + 1]), Bits(ref[k].im)) << "case " << iCase;
        }
      }
      ASSERT_EQ(vRecord(h), rec) << "case " << iCase;
    }
  }
}

// The value of a multi-precision real as an MPFR number (exponents near 0 here).
void ToMpfr(const CQuarkValue& in_r, CMp& out) {
  // Zero is handled apart because its remaining words, the exponent among them, carry no value.
  if (in_r.bIsZero()) {
    mpfr_set_zero(out.v, 1);
    return;
  }
  // Scaling by a power of two moves only the exponent, so this step adds no rounding.
  GetMantissa(in_r, out.v);
  mpfr_mul_2si(out.v, out.v, static_cast<long>(sGetExponent(in_r)), MPFR_RNDN);
}

TEST_F(HessenbergTest, MultiPrecisionMatchesTheModelsOfTheCore) {
  for (ulong M : {2u, 4u}) {
    CQuarkSource src(3400 + M);
    for (int iCase = 0; iCase < 12; ++iCase) {
      const ulong n = 2 + iCase % 7;
      const ulong W = 1 + M;
      std::vector<CQuarkValue> a;
      std::vector<ulong> words;
      for (ulong k = 0; k < n * n; ++k) {
        CQuarkValue v = (src.Below(6) == 0) ? CQuarkValue(1, M) : src.DrawNear(1, M, 0);
        // The same value goes to the replay's elements and to the flat words of the matrix, so
        // both reductions start from identical input.
        a.push_back(v);
        words.insert(words.end(), v.vWords.begin(), v.vWords.end());
      }
      AUHessenberg& h = rGen(kElementRealX, n, words.data(), M).roMakeHessenberg();
      // The replay.
      std::vector<ulong> rec(n, 0);
      rec[0] = 1;
      ulong flags = 0;
      auto at = [&](ulong i, ulong j) -> CQuarkValue& { return a[j * n + i]; };
      for (ulong r = 1; r < n; ++r) {
        const ulong c = r - 1;
        ulong best = r;
        // 320 bits exceed the 128 mantissa bits of the largest layout used, so the pivot
        // comparison is not blurred by rounding.
        CMp mBest(64 * 5), mv(64 * 5);
        mpfr_set_zero(mBest.v, 1);
        for (ulong i = r; i < n; ++i) {
          ToMpfr(at(i, c), mv);
          if (mpfr_cmpabs(mv.v, mBest.v) > 0) mpfr_set(mBest.v, mv.v, MPFR_RNDN), best = i;
        }
        rec[r] = best + 1;
        if (best != r) {
          for (ulong j = c; j < n; ++j) std::swap(at(best, j), at(r, j));
          for (ulong i = 0; i < n; ++i) std::swap(at(i, best), at(i, r));
        }
        const CQuarkValue x = at(r, c);
        if (x.bIsZero()) continue;
        // Here each candidate is divided by the pivot itself, unlike the double replay, which
        // multiplies by an inverse.
        for (ulong k = r + 1; k < n; ++k) ModelDivUpdate(at(k, c), x, flags);
        for (ulong k = r + 1; k < n; ++k) {
          const CQuarkValue y = at(k, c);
          // The same interleaved order as in ReplayDouble; each accumulation rounds, so the order
          // is part of the expected result.
          for (ulong j = r; j < n; ++j) ModelMultAccumulate(at(k, j), at(r, j), y, true, flags);
          for (ulong i = 0; i < n; ++i) ModelMultAccumulate(at(i, r), at(i, k), y, false, flags);
        }
      }
      const ulong* pu = static_cast<const ulong*>(h.pvElements());
      for (ulong k = 0; k < n * n; ++k) {
        // A zero is its first mantissa word; the other words of a zero are not a value.
        const std::vector<ulong> got(pu + k * W, pu + (k + 1) * W);
        // Element words start with the exponent, so got[1] is the leading mantissa word.
        if (a[k].bIsZero()) {
          ASSERT_EQ(got[1], 0u) << "M " << M << " case " << iCase << " k " << k;
          continue;
        }
        ASSERT_EQ(got, a[k].vWords) << "M " << M << " case " << iCase << " k " << k;
      }
      ASSERT_EQ(vRecord(h), rec);
    }
  }
}

// A·Z₀ = Z₀·H with Z₀ built from the record and the multipliers, as eigenvectors accumulate.
TEST_F(HessenbergTest, SimilarityHoldsWithTheAccumulatedTransformations) {
  std::mt19937_64 rng(3406);
  std::uniform_real_distribution<double> u(-1, 1);
  using C = std::complex<long double>;
  for (ulong n : {3u, 8u, 25u}) {
    std::vector<double> src(2 * n * n);
    for (double& d : src) d = u(rng);
    AUHessenberg& h = rGen(kElementCompl8, n, src.data()).roMakeHessenberg();
    const std::vector<double> e = vElements<double>(h, 2 * n * n);
    const std::vector<ulong> rec = vRecord(h);
    auto H = [&](ulong i, ulong j) { return C(e[2 * (j * n + i)], e[2 * (j * n + i) + 1]); };
    auto A = [&](ulong i, ulong j) { return C(src[2 * (j * n + i)], src[2 * (j * n + i) + 1]); };
    std::vector<C> Z(n * n, 0);
    for (ulong i = 0; i < n; ++i) Z[i * n + i] = 1;
    auto z = [&](ulong i, ulong j) -> C& { return Z[j * n + i]; };
    // 1-based i = n - 1 .. 2 as 0-based.
    for (ulong i = n - 1; i-- > 1;) {
      // Column i of Z₀ takes the multipliers that elimination step i left in column i - 1. For
      // order 3 the loop runs once, with i = 1, and copies H(2, 0) to z(2, 1).
      for (ulong k = i + 1; k < n; ++k) z(k, i) = H(k, i - 1);
      const ulong p = rec[i] - 1;
      if (p != i) {
        // Row i still holds just its unit diagonal in these columns, so moving row p up and
        // setting z(p, i) to 1 is the full exchange. With multiplier 1/4 and record (1, 3, 3),
        // column 2 of Z₀ becomes (0, 1/4, 1) and column 3 becomes (0, 1, 0).
        for (ulong k = i; k < n; ++k) {
          z(i, k) = z(p, k);
          z(p, k) = 0;
        }
        z(p, i) = 1;
      }
    }
    long double dErr = 0, dNorm = 0;
    for (ulong i = 0; i < n; ++i)
      for (ulong j = 0; j < n; ++j) {
        C l = 0, r = 0;
        for (ulong k = 0; k < n; ++k) {
          l += A(i, k) * z(k, j);
          // Leaves out the multipliers stored below the subdiagonal of H: for j = 0 only k = 0 and
          // 1 contribute.
          if (k <= j + 1) r += z(i, k) * H(k, j);
        }
        dErr = std::max(dErr, std::abs(l - r));
        dNorm = std::max(dNorm, std::abs(A(i, j)));
      }
    // The bound grows with n²: at order 25 it is 16 · 625 = 10000 roundoffs of the largest
    // element.
    EXPECT_LE(dErr, 16.0L * n * 0x1p-53L * dNorm * n) << "n " << n;
  }
}

TEST_F(HessenbergTest, FailuresLeaveTheFlagClearAndTheClassRestored) {
  // Column 2 += column 3 overflows in single precision.
  const float a[] = {0, 1, 1, 3e38f, 0, 0, 3e38f, 0, 0};
  const bool bClass = ref->bGetClass();
  AUMatrixSqGen& m = rGen(kElementReal4, 3, a);
  // The reduction enlarges the object to append the record, so the test finds it afterwards by
  // handle instead of relying on m.
  const ulong unHandle = CMemory::unExportHandle(&m);
  ref->ToggleClass();  // the block's class is now the other one: the reduction switches back
  try {
    m.roMakeHessenberg();
    ADD_FAILURE() << "no exception";
  } catch (const zb::CFloatOverflow&) {
  }
  EXPECT_FALSE(bCheckEveryOperation);
  // The class in force at the call must be back after the exception, not the one the matrix was
  // created under.
  EXPECT_EQ(ref->bGetClass(), !bClass);
  ref->ToggleClass();
  // Partly reduced, already a Hessenberg object, found through its handle.
  auto* pH = static_cast<AUHessenberg*>(CMemory::pvFromHandle(unHandle));
  EXPECT_STREQ(pH->zClassName(), "CUHessenbergGenReal4");
  // The overflow leaves its floating-point status set; clearing it keeps it from being taken for a
  // failure of a later operation.
  uiClearFpStatus();

  // A refused enlargement leaves the matrix.
  const double d[] = {1, 2, 3, 4};
  AUMatrixSqGen& g = rGen(kElementReal8, 2, d);
  const ulong unLimit = CMemory::unHeapLimit;
  // With the limit at the bytes in use, no growth can succeed, and the record of two entries needs
  // 8 more bytes.
  CMemory::unHeapLimit = CMemory::unBytesInUse;
  EXPECT_THROW(g.roMakeHessenberg(), zb::CHeapOverflow);
  CMemory::unHeapLimit = unLimit;
  // The class may change only after the enlargement has succeeded. Contrast the overflow above,
  // which strikes during elimination, when the object is already a Hessenberg one.
  EXPECT_STREQ(g.zClassName(), "CUMatrixSqGenReal8");
  EXPECT_FALSE(bCheckEveryOperation);
}

TEST_F(HessenbergTest, TrailingArraysNeverReachPastTheBlock) {
  const double d[] = {1, 2, 3, 4};
  AUHessenberg& h = rGen(kElementReal8, 2, d).roMakeHessenberg();
  const uint64 unSize = h.unSizeOf();
  // The block has room for the one record and no second trailing array, so turning on the first
  // must throw and leave both flag and size as they were.
  EXPECT_THROW(h.SetFirstArray(true), zb::CIllegalOperandType);
  EXPECT_FALSE(h.bHasFirstArray());
  EXPECT_EQ(h.unSizeOf(), unSize);
  h.SetFirstArray(false);
  // Clearing the bit shrinks the reported size to that of the plain matrix, but it does not touch
  // the block.
  h.SetSecondArray(false);
  EXPECT_EQ(h.piLastArray(), nullptr);
  EXPECT_EQ(h.unSizeOf(), sMatrixSqGenLayout(kElementReal8, 0, 0, 2).unBlockBytes());
  // The bytes are still there: the record comes back with the bit.
  h.SetSecondArray(true);
  EXPECT_EQ(vRecord(h), (std::vector<ulong>{1, 2}));
  // A clone must carry the record along with the elements, since the multipliers cannot be
  // interpreted without the exchanges.
  AUHessenberg& c = static_cast<AUHessenberg&>(h.roClone(*ref));
  EXPECT_EQ(c.unSizeOf(), unSize);
  EXPECT_EQ(vRecord(c), vRecord(h));
  EXPECT_STREQ(c.zClassName(), h.zClassName());
}

}  // namespace
}  // namespace velmora::test
