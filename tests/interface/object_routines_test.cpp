// The object routines through their C entries: the precision table of the makers, HAXF against
// GMP's canonical fractions, HUEVT against the rounding rule of exact numbers into elements,
// the factorisation and solves of HUCLU and HUMHH, and the field rules of HETNX and HETEV.
// Complex texts, numbers and fields against GMP and MPFR.
// Log lines are the Fortran program's concern (tests/fortran/objects.f90).
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <complex>
#include <functional>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "decomp/aucompletelu.h"
#include "elements/isotop.h"
#include "interface/routine_support.h"
#include "interface/velmora.h"
#include "numbers/anumber.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/object_block.h"
#include "numbers/real/cfreal8.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/numbers/mixed/float_rounding_oracle.h"
#include "tests/runtime/fresh_process.h"

namespace velmora {
namespace {

using I = std::int32_t;

// Some operations the routines call belong to other parts of the library that are built
// separately (code 10005 until then): a test that reaches one stops there, skipped.
#define SKIP_IF_PENDING(call)                                                          \
  do {                                                                                 \
    const I iResult_ = (call);                                                         \
    if (iResult_ == 1 && iLastError() == 10005) GTEST_SKIP() << #call " is not built yet"; \
    ASSERT_EQ(iResult_, 0) << #call << " code " << iLastError();                       \
  } while (false)

class ObjectRoutines : public test::ContainerTest {
 protected:
  static I iLastError() {
    I iCode = -1;
    hsgerr_(&iCode);
    return iCode;
  }
  static I iVector(I in_iE, I in_iM, I in_iDim, I in_iReal = 1) {
    I h = 0;
    EXPECT_EQ(hmv_(&in_iE, &in_iM, &in_iReal, &in_iDim, &h), 0);
    return h;
  }
  static I iHermitian(I in_iE, I in_iM, I in_iRows, I in_iK) {
    I h = 0, iReal = 1;
    EXPECT_EQ(hmms_(&in_iE, &in_iM, &iReal, &in_iRows, &in_iK, &h), 0);
    return h;
  }
  // The 2 x 2 Hermitian double matrix with rows (a11, a12), (a12, a22) and mode word K.
  static I iHermitian2(I in_iK, I in_a11, I in_a12, I in_a22) {
    const I hM = iHermitian(0, 2, 2, in_iK);
    EXPECT_EQ(iSetMatrix(hM, 1, 1, iExact(in_a11, 1)), 0);
    EXPECT_EQ(iSetMatrix(hM, 1, 2, iExact(in_a12, 1)), 0);
    EXPECT_EQ(iSetMatrix(hM, 2, 2, iExact(in_a22, 1)), 0);
    return hM;
  }
  static I iExact(I in_iNum, I in_iDen) {
    I h = 0;
    EXPECT_EQ(haxf_(&in_iNum, &in_iDen, &h), 0);
    return h;
  }
  // A number made from text, as the calling program cannot make a floating one itself.
  static I iNumber(const char* in_zText) { return iHandleOf(ANumber::roMake(in_zText, *CPoolRef::pCurrent)); }
  static I iSet(I in_h, I in_iIndex, const std::string& in_sText) {
    return huevt_(in_sText.data(), &in_iIndex, &in_h, in_sText.size());
  }
  static I iSetMatrix(I in_hM, I in_i, I in_j, I in_hNum) { return huemn_(&in_hNum, &in_i, &in_j, &in_hM); }
  static I iMultiply(I in_h1, I in_h2, const char* in_zSide) {
    return humhh_(&in_h1, &in_h2, in_zSide, std::strlen(in_zSide));
  }
  static const double* pdElements(I in_h) {
    return static_cast<const double*>(static_cast<AUVector&>(roObjectOf(in_h)).pvElements());
  }
  static std::string sText(const ANumber& in_r) {
    std::ostringstream out;
    const_cast<ANumber&>(in_r).Write(out);
    return out.str();
  }
};

// (NEXP, NMNT, LREAL) to the element type and the multi-precision layout.
TEST_F(ObjectRoutines, MakersMapPrecisionToElementTypes) {
  struct {
    I iE, iM, iReal;
    ulong unType, unE, unM;
  } rows[] = {
      {0, 0, 1, kElementReal4, 0, 0},   {0, 1, 1, kElementReal4, 0, 0},
      {0, 2, 1, kElementReal8, 0, 0},   {1, 1, 1, kElementRealX, 1, 1},
      {0, 3, 1, kElementRealX, 1, 3},   {2, 1, 1, kElementRealX, 2, 1},
      {1, 2, 1, kElementRealX, 1, 2},   {0, 1, 0, kElementCompl4, 0, 0},
      {0, 2, 0, kElementCompl8, 0, 0},  {2, 1, 0, kElementComplX, 2, 1},
      {0, 2, 0x100, kElementCompl8, 0, 0},  // only the lowest byte counts
      {0, 2, 0x7F000002, kElementReal8, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.iE << "," << row.iM << "," << row.iReal);
    const I hV = iVector(row.iE, row.iM, 3, row.iReal);
    I hM = 0;
    const I iRows = 2, iK = 7;
    ASSERT_EQ(hmms_(&row.iE, &row.iM, &row.iReal, &iRows, &iK, &hM), 0);
    const auto& v = static_cast<AUVector&>(roObjectOf(hV));
    const auto& m = static_cast<AUMatrixSqHerm&>(roObjectOf(hM));
    ASSERT_TRUE(v.bIsVector());
    ASSERT_TRUE(bIsSquareMatrixCode(m.unTypeCode()) && (m.unTypeCode() & kTypeHermitian));
    EXPECT_EQ(v.unGetDim(), 3u);
    EXPECT_EQ(m.unGetRows(), 2u);
    EXPECT_EQ(m.unGetCholeskyFlag(), 7u);
    EXPECT_TRUE(v.bIsZero() && m.bIsZero());
    for (const AIsotop* p : {&v.roAtom(1, 0), &m.roAtom(1, 0)}) {
      const CIsotopCopy run(*p);
      EXPECT_EQ(run->unElementType(), row.unType);
      if (row.unE != 0) {
        EXPECT_EQ(run->unGetExponentLength(), 32 * row.unE);  // in bits
        EXPECT_EQ(run->unGetMantissaLength(), 32 * row.unM);
      }
    }
  }
}

// Value checks before the handler, in order; sizes the factories refuse; H is never written.
TEST_F(ObjectRoutines, MakersRefuseBadCountsAndLeaveHAlone) {
  struct {
    I iE, iM, iCount, iCode;
  } rows[] = {
      {-1, -1, 0, 108}, {0, -1, 0, 108}, {0, 1, 0, 106}, {0, 1, -5, 106},
      {134217728, 1, 1, 2}, {1, 134217728, 1, 2}, {0, INT32_MAX, 1, 2}, {4, 4, INT32_MAX, 2},
      {134217727, 1, 1, 2}, {1, 1 << 22, 1 << 10, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.iE << "," << row.iM << "," << row.iCount);
    const test::SPoolState before = test::sPoolState();
    I h = 4321, iReal = 1, iK = 1;
    EXPECT_EQ(hmv_(&row.iE, &row.iM, &iReal, &row.iCount, &h), 1);
    EXPECT_EQ(iLastError(), row.iCode);
    EXPECT_EQ(hmms_(&row.iE, &row.iM, &iReal, &row.iCount, &iK, &h), 1);
    EXPECT_EQ(iLastError(), row.iCode);
    EXPECT_EQ(h, 4321);
    EXPECT_EQ(test::sPoolState(), before);
  }
}

// NUM / DEN against GMP's canonical form, the edges of 32-bit magnitudes included.
TEST_F(ObjectRoutines, HaxfAgainstCanonicalFractions) {
  std::vector<std::pair<I, I>> pairs = {
      {1, 3}, {-2, -4}, {2, -4}, {0, -5}, {0, 7}, {6, 3}, {INT32_MIN, 1}, {INT32_MIN, -1},
      {1, INT32_MIN}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MIN, 6},
      {-6, INT32_MIN}, {INT32_MAX, -1}, {-1, INT32_MAX}};
  std::mt19937 rng(28);
  std::uniform_int_distribution<I> any(INT32_MIN, INT32_MAX), small(-1000, 1000);
  for (int k = 0; k < 2000; ++k) pairs.emplace_back(k % 2 ? any(rng) : small(rng), k % 3 ? any(rng) : small(rng));
  mpq_t q;
  mpq_init(q);
  for (const auto& [iNum, iDen] : pairs) {
    if (iDen == 0) continue;
    SCOPED_TRACE(::testing::Message() << iNum << "/" << iDen);
    mpz_set_si(mpq_numref(q), iNum);
    mpz_set_si(mpq_denref(q), iDen);
    mpq_canonicalize(q);
    const I h = iExact(iNum, iDen);
    const auto& x = static_cast<ANumber&>(roObjectOf(h));
    char* zWant = mpq_get_str(nullptr, 10, q);
    EXPECT_EQ(sText(x), zWant);
    std::free(zWant);
    const bool bInteger = mpz_cmp_ui(mpq_denref(q), 1) == 0;
    const std::string sClass = x.zClassName();
    EXPECT_TRUE(bInteger ? sClass == "CFInteger4" || sClass == "CFIntegerX" : sClass == "CFFractional")
        << sClass;
  }
  mpq_clear(q);

  const I hInf = iExact(5, 0);
  EXPECT_STREQ(roObjectOf(hInf).zClassName(), "CInfUnsigned");
  I h = 99;
  const I iZero = 0;
  EXPECT_EQ(haxf_(&iZero, &iZero, &h), 1);
  EXPECT_EQ(iLastError(), 601);
  EXPECT_EQ(h, 99);
}

std::string sBits(float in_f) {
  char aText[16];
  std::snprintf(aText, sizeof aText, "%08X", std::bit_cast<std::uint32_t>(in_f));
  return aText;
}
std::string sBits(double in_d) {
  char aText[24];
  std::snprintf(aText, sizeof aText, "%016llX",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(in_d)));
  return aText;
}

// Exact texts (fractions, 32-bit and multi-word integers) into single, double and
// multi-precision vectors: the exact value rounded to the working bits by its first dropped bit
// and then narrowed (single, double), or once into the layout's words, as the mixed-arithmetic
// oracle models it.
TEST_F(ObjectRoutines, HuevtRoundsExactTextsIntoEveryPrecision) {
  std::vector<std::string> texts = {"1/3", "-7/3", "22/7", "123456789/1000", "1/1000003",
                                    "-1/2147483647", "2147483647/2", "1/10"};
  std::mt19937 rng(8);
  std::uniform_int_distribution<I> num(INT32_MIN + 1, INT32_MAX), den(2, INT32_MAX);
  for (int k = 0; k < 300; ++k) texts.push_back(std::to_string(num(rng)) + "/" + std::to_string(den(rng)));
  // Integers, 32-bit and multi-word, up to 38 digits (within the single range).
  std::uniform_int_distribution<int> digit(0, 9), length(1, 38);
  for (int k = 0; k < 200; ++k) {
    std::string sDigits(k % 2 ? "-" : "");
    sDigits += char('1' + digit(rng) % 9);
    for (int n = length(rng); n > 1; --n) sDigits += char('0' + digit(rng));
    texts.push_back(sDigits);
  }
  struct {
    I iE, iM;
  } layouts[] = {{0, 1}, {0, 2}, {1, 2}, {1, 4}, {2, 3}};
  mpq_t q;
  mpq_init(q);
  for (const auto& layout : layouts) {
    const I hV = iVector(layout.iE, layout.iM, 3);
    const auto& v = static_cast<AUVector&>(roObjectOf(hV));
    for (const std::string& sText : texts) {
      SCOPED_TRACE(::testing::Message() << sText << " {" << layout.iE << "," << layout.iM << "}");
      ASSERT_EQ(mpq_set_str(q, sText.c_str(), 10), 0);
      mpq_canonicalize(q);
      ASSERT_EQ(iSet(hV, 2, "  " + sText + "   "), 0);
      if (layout.iE == 0) {
        const bool bSingle = layout.iM == 1;
        const std::string sGot = bSingle ? sBits(static_cast<const float*>(v.pvElements())[1])
                                         : sBits(static_cast<const double*>(v.pvElements())[1]);
        if (mpz_cmp_ui(mpq_denref(q), 1) == 0 && mpz_fits_sint_p(mpq_numref(q))) {
          // A 32-bit integer is a machine integer: converted by the processor, ties to even.
          const int n = int(mpz_get_si(mpq_numref(q)));
          EXPECT_EQ(sGot, bSingle ? sBits(static_cast<float>(n)) : sBits(static_cast<double>(n)));
          continue;
        }
        mpq_t r;
        mpq_init(r);
        mpq_set(r, q);
        test::lRoundToBits(r, bSingle ? 31 : 63);
        EXPECT_EQ(sGot, test::sNarrow(r, bSingle));
        mpq_clear(r);
      } else {
        const auto unWords = static_cast<ulong>(layout.iE + layout.iM);
        const auto* pWords = static_cast<const ulong*>(v.pvElements()) + unWords;
        EXPECT_EQ(std::vector<ulong>(pWords, pWords + unWords),
                  test::auEncode(q, static_cast<ulong>(layout.iE), static_cast<ulong>(layout.iM)));
      }
    }
  }
  mpq_clear(q);
}

// What HUEVT refuses, and what it leaves behind.
TEST_F(ObjectRoutines, HuevtFailuresLeaveTheVectorAsTheyShould) {
  const I hS = iVector(0, 1, 3);
  const auto* pf = static_cast<const float*>(static_cast<AUVector&>(roObjectOf(hS)).pvElements());
  struct {
    const char* zText;
    I iIndex, iCode;
    float fAfter;  // element 2 afterwards
  } rows[] = {
      {"1.0E50", 2, 202, 0.0f},                                          // zeroed by the setter
      {"100000000000000000000000000000000000000000000000000", 2, 202, 5.0f},  // unchanged
      {"INF", 2, 102, 5.0f},   {"-inf", 2, 102, 5.0f},  {"5", 0, 106, 5.0f},
      {"5", 4, 106, 5.0f},     {"5", -1, 106, 5.0f},    {"1.5x", 2, 104, 5.0f},
      {"(1.0,2.0)", 2, 301, 5.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zText);
    ASSERT_EQ(iSet(hS, 2, "5"), 0);
    EXPECT_EQ(iSet(hS, row.iIndex, row.zText), 1);
    EXPECT_EQ(iLastError(), row.iCode);
    EXPECT_EQ(pf[1], row.fAfter);
  }
  // A floating text goes straight to the setter, in the class its digits need; an integer is
  // exact.
  const I hD = iVector(0, 2, 2);
  ASSERT_EQ(iSet(hD, 1, "0.1"), 0);
  ASSERT_EQ(iSet(hD, 2, "-12345"), 0);
  EXPECT_EQ(pdElements(hD)[0], static_cast<double>(0.1f));  // one digit: a single
  EXPECT_EQ(pdElements(hD)[1], -12345.0);
  // A text shorter than its buffer: only the hidden length is read.
  const char aText[] = "37/2GARBAGE";
  const I i1 = 1;
  ASSERT_EQ(huevt_(aText, &i1, &hD, 4), 0);
  EXPECT_EQ(pdElements(hD)[0], 18.5);
}

TEST_F(ObjectRoutines, HuemnSetsFloatingAndExactNumbers) {
  const I hM = iHermitian(0, 2, 2, 0);
  auto& m = static_cast<AUMatrixSqHerm&>(roObjectOf(hM));
  EXPECT_EQ(iSetMatrix(hM, 2, 2, iExact(-1, 3)), 0);
  const I hDouble = iHandleOf(roMakeInBlock<CFReal8>(*ref, sizeof(CFReal8), 2.5));
  EXPECT_EQ(iSetMatrix(hM, 2, 1, hDouble), 0);  // stored as (1, 2)
  const auto* pd = static_cast<const double*>(m.pvElements());
  EXPECT_EQ(pd[1], 2.5);
  EXPECT_EQ(pd[2], -1.0 / 3.0);
  EXPECT_EQ(iSetMatrix(hM, 3, 1, iExact(1, 1)), 1);
  EXPECT_EQ(iLastError(), 106);
  EXPECT_EQ(iSetMatrix(hM, 1, 1, iExact(1, 0)), 1);  // an infinity, before the matrix is read
  EXPECT_EQ(iLastError(), 102);
}

TEST_F(ObjectRoutines, Hgvg2FindsTheFirstLargestModulus) {
  const struct {
    std::vector<const char*> texts;
    I iK;
  } rows[] = {{{"1", "-3", "3"}, 2}, {{"0", "0", "0"}, 1}, {{"1/3", "0.25", "-1/2"}, 3}};
  for (const auto& row : rows) {
    const I hV = iVector(1, 2, 3);
    for (I i = 0; i < 3; ++i) ASSERT_EQ(iSet(hV, i + 1, row.texts[static_cast<std::size_t>(i)]), 0);
    I k = 0;
    const test::SPoolState before = test::sPoolState();
    EXPECT_EQ(hgvg2_(&hV, &k), 0);
    EXPECT_EQ(k, row.iK);
    // No pool block (the kernel's own scratch words may grow).
    EXPECT_EQ(test::sPoolState().aunBytes[0], before.aunBytes[0]);
    EXPECT_EQ(test::sPoolState().aunBytes[1], before.aunBytes[1]);
  }
}

TEST_F(ObjectRoutines, HacpyhCopiesAreIndependent) {
  const I hV = iVector(0, 2, 2);
  ASSERT_EQ(iSet(hV, 1, "3"), 0);
  I hCopy = 0;
  ASSERT_EQ(hacpyh_(&hV, &hCopy), 0);
  EXPECT_NE(hCopy, hV);
  ASSERT_EQ(iSet(hCopy, 1, "4"), 0);
  EXPECT_EQ(pdElements(hV)[0], 3.0);
  EXPECT_EQ(pdElements(hCopy)[0], 4.0);

  const I hX = iExact(-5, 7);
  ASSERT_EQ(hacpyh_(&hX, &hCopy), 0);
  EXPECT_EQ(sText(static_cast<ANumber&>(roObjectOf(hCopy))), "-5/7");

  I hM = iHermitian(0, 2, 2, 0);
  ASSERT_EQ(iSetMatrix(hM, 1, 1, iExact(2, 1)), 0);
  ASSERT_EQ(hacpyh_(&hM, &hCopy), 0);
  ASSERT_EQ(huclu_(&hM), 1);  // a zero row: the original stays a matrix
  ASSERT_EQ(iSetMatrix(hM, 2, 2, iExact(3, 1)), 0);
  ASSERT_EQ(huclu_(&hM), 0);
  const I hBefore = hCopy;
  EXPECT_EQ(hacpyh_(&hM, &hCopy), 1);  // an LU object
  EXPECT_EQ(iLastError(), 102);
  EXPECT_EQ(hCopy, hBefore);
  EXPECT_TRUE(roObjectOf(hCopy).bIsMatrix());
}

TEST_F(ObjectRoutines, HushhSubtractsInPlaceAndRefusesComplexIntoReal) {
  const I hA = iVector(0, 2, 2), hB = iVector(0, 2, 2);
  const I hX = iNumber("2.5"), hQuarter = iExact(1, 4);
  ASSERT_EQ(hushh_(&hQuarter, &hX), 0);
  EXPECT_EQ(sText(static_cast<ANumber&>(roObjectOf(hX))), sText(ANumber::roMake("2.25", *ref)));

  const I hZ = iNumber("(1.0,2.0)");
  EXPECT_EQ(hushh_(&hZ, &hX), 1);
  EXPECT_EQ(iLastError(), 301);
  EXPECT_EQ(hushh_(&hA, &hX), 1);  // a vector from a number
  EXPECT_EQ(iLastError(), 102);
  EXPECT_EQ(hushh_(&hX, &hQuarter), 1);  // an exact target
  EXPECT_EQ(iLastError(), 102);

  ASSERT_EQ(iSet(hA, 1, "1/2"), 0);
  ASSERT_EQ(iSet(hB, 1, "3"), 0);
  ASSERT_EQ(iSet(hB, 2, "1"), 0);
  SKIP_IF_PENDING(hushh_(&hA, &hB));
  EXPECT_EQ(pdElements(hB)[0], 2.5);
  EXPECT_EQ(pdElements(hB)[1], 1.0);
}

// The 2 x 2 systems of the LU tests: Cholesky-type (K = 1) and pivoted (K = 0), solved from the
// right and from the left.
TEST_F(ObjectRoutines, HucluThenHumhhSolves) {
  struct {
    I iK, a11, a12, a22, b1, b2;
    double x1, x2;
  } rows[] = {{1, 4, 2, 5, 8, 9, 1.375, 1.25}, {0, 1, 2, 8, 3, 10, 1.0, 1.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.iK);
    I hM = iHermitian2(row.iK, row.a11, row.a12, row.a22);
    const I hBefore = hM;
    ASSERT_EQ(huclu_(&hM), 0);
    EXPECT_EQ(hM, hBefore);  // the block may have moved; its handle did not
    ASSERT_TRUE(roObjectOf(hM).bIsCompleteLU());
    for (const char* zSide : {"R", "L"}) {
      const I hB = iVector(0, 2, 2);
      ASSERT_EQ(iSet(hB, 1, std::to_string(row.b1)), 0);
      ASSERT_EQ(iSet(hB, 2, std::to_string(row.b2)), 0);
      const bool bRight = zSide[0] == 'R';
      SKIP_IF_PENDING(bRight ? iMultiply(hM, hB, zSide) : iMultiply(hB, hM, zSide));
      // A is symmetric: b A^-1 is A^-1 b.
      EXPECT_EQ(pdElements(hB)[0], row.x1) << zSide;
      EXPECT_EQ(pdElements(hB)[1], row.x2) << zSide;
    }
  }
}

TEST_F(ObjectRoutines, HumhhMultipliesBySquareMatricesAndNumbers) {
  const I hX = iNumber("2.5");
  ASSERT_EQ(iMultiply(hX, iExact(2, 1), "L"), 0);
  EXPECT_EQ(sText(static_cast<ANumber&>(roObjectOf(hX))), sText(ANumber::roMake("5.0", *ref)));
  ASSERT_EQ(iMultiply(iExact(-1, 4), hX, "R"), 0);
  EXPECT_EQ(sText(static_cast<ANumber&>(roObjectOf(hX))), sText(ANumber::roMake("-1.25", *ref)));
  EXPECT_EQ(iMultiply(iNumber("(0.0,1.0)"), hX, "R"), 1);
  EXPECT_EQ(iLastError(), 301);

  const I hM = iHermitian2(0, 1, 2, 3);
  const I hV = iVector(0, 2, 2);
  ASSERT_EQ(iSet(hV, 1, "1"), 0);
  ASSERT_EQ(iSet(hV, 2, "-1"), 0);
  SKIP_IF_PENDING(iMultiply(hM, hV, "R"));  // M v = (-1, -1)
  EXPECT_EQ(pdElements(hV)[0], -1.0);
  EXPECT_EQ(pdElements(hV)[1], -1.0);
  SKIP_IF_PENDING(iMultiply(hV, hM, "L"));  // v M = (-3, -5)
  EXPECT_EQ(pdElements(hV)[0], -3.0);
  EXPECT_EQ(pdElements(hV)[1], -5.0);
  SKIP_IF_PENDING(iMultiply(iExact(-1, 2), hV, "R"));
  EXPECT_EQ(pdElements(hV)[0], 1.5);
}

// HUMHH with both handles naming one square general double matrix G (made by C++ code) forms
// G·G as a new product, computed again wider on trouble, and stores it into G rounded to double;
// a separate copy as the multiplier is multiplied in place, without widening. G = N + sI with
// N = ((x, x), (−x, −x)), x = 2^520, s = 2^490: every term overflows double, G·G = 2sN + s²I fits,
// each element a sum of at most two powers of two, so exact.
TEST_F(ObjectRoutines, HumhhOfAMatrixByItselfIsComputedWiderThenStored) {
  const double x = 0x1p520, s = 0x1p490;
  const std::vector<double> g = {x + s, -x, x, -x + s};  // column-major
  struct {
    const char* zCase;
    std::vector<double> a;
    bool bSameHandle;
    const char* zSide;
    I iResult, iCode;
    std::vector<double> want;
  } rows[] = {
      {"G·G, L", g, true, "L", 0, 0, {2 * s * x + s * s, -2 * s * x, 2 * s * x, -2 * s * x + s * s}},
      {"G·G, R", g, true, "R", 0, 0, {2 * s * x + s * s, -2 * s * x, 2 * s * x, -2 * s * x + s * s}},
      // Row 1 of G·copy overflows: zero; row 2 is left as it was.
      {"G·copy, L", g, false, "L", 1, 202, {0, -x, 0, -x + s}},
      {"(2^520)², too large for double", {0x1p520}, true, "L", 1, 202, {0}},
      {"(2^-530)², a denormal in double", {0x1p-530}, true, "R", 1, 201, {0}},
  };
  CIsotopCopy type(theIsotopReal8);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zCase);
    const ulong n = row.a.size() == 1 ? 1 : 2;
    AUMatrix& rG = AUMatrix::roMake(*type, n, n, row.a.data(), *ref);
    const I hG = iHandleOf(rG);
    const I hM = row.bSameHandle ? hG : iHandleOf(AUMatrix::roMake(*type, n, n, row.a.data(), *ref));
    EXPECT_EQ(row.zSide[0] == 'L' ? iMultiply(hG, hM, "L") : iMultiply(hM, hG, "R"), row.iResult);
    if (row.iResult != 0) {
      EXPECT_EQ(iLastError(), row.iCode);
    }
    EXPECT_STREQ(rG.zClassName(), "CUMatrixSqGenReal8");
    const auto* pd = static_cast<const double*>(rG.pvElements());
    EXPECT_EQ(std::vector<double>(pd, pd + row.want.size()), row.want);
  }
}

// The complex rows of the routines, each a call and what it leaves; rows whose complex operation
// is not built yet are counted and the test is skipped at the end.
TEST_F(ObjectRoutines, ComplexRows) {
  using Z8 = std::complex<double>;
  const I hReal = iVector(0, 2, 1), hComplex = iVector(0, 2, 1, 0), hSingle = iVector(0, 1, 1, 0);
  const I hHerm = [] {
    I h = 0, iE = 0, iM = 2, iReal = 0, iRows = 2, iK = 0;
    EXPECT_EQ(hmms_(&iE, &iM, &iReal, &iRows, &iK, &h), 0);
    return h;
  }();
  const auto zAt = [](I in_h) {
    return *static_cast<const Z8*>(static_cast<AObject&>(roObjectOf(in_h)).bIsVector()
                                       ? static_cast<AUVector&>(roObjectOf(in_h)).pvElements()
                                       : static_cast<AUMatrix&>(roObjectOf(in_h)).pvElements());
  };
  const auto sNumber = [](I in_h) { return sText(static_cast<ANumber&>(roObjectOf(in_h))); };
  const I hZ = iNumber("(1.0,2.0)"), hW = iNumber("(1.0,2.0)"), hV = iNumber("(1.0,2.0)");
  ASSERT_EQ(iSet(hReal, 1, "1/3"), 0);
  const struct {
    const char* zCase;
    std::function<I()> call;
    std::function<void()> check;
  } rows[] = {
      {"HUEVT exact into complex", [&] { return iSet(hComplex, 1, "1/3"); },
       [&] { EXPECT_EQ(zAt(hComplex), Z8(pdElements(hReal)[0], 0.0)); }},
      {"HUEVT complex text", [&] { return iSet(hSingle, 1, "(1.0,-2.5)"); },
       [&] {
         EXPECT_EQ(*static_cast<const std::complex<float>*>(
                       static_cast<AUVector&>(roObjectOf(hSingle)).pvElements()),
                   std::complex<float>(1.0f, -2.5f));
       }},
      {"HUEMN exact into complex", [&] { return iSetMatrix(hHerm, 1, 1, iExact(1, 4)); },
       [&] { EXPECT_EQ(zAt(hHerm), Z8(0.25, 0.0)); }},
      {"HUSHH real from complex", [&] { const I h1 = iExact(1, 2); return hushh_(&h1, &hZ); },
       [&] { EXPECT_EQ(sNumber(hZ), sText(ANumber::roMake("(0.5,2.0)", *CPoolRef::pCurrent))); }},
      {"HUSHH complex from complex",
       [&] { const I h1 = iNumber("(0.5,0.5)"); return hushh_(&h1, &hW); },
       [&] { EXPECT_EQ(sNumber(hW), sText(ANumber::roMake("(0.5,1.5)", *CPoolRef::pCurrent))); }},
      {"HUMHH complex by complex", [&] { return iMultiply(iNumber("(0.0,1.0)"), hV, "R"); },
       [&] { EXPECT_EQ(sNumber(hV), sText(ANumber::roMake("(-2.0,1.0)", *CPoolRef::pCurrent))); }},
      {"HUMHH complex by exact", [&] { return iMultiply(hV, iExact(2, 1), "L"); },
       [&] { EXPECT_EQ(sNumber(hV), sText(ANumber::roMake("(-4.0,2.0)", *CPoolRef::pCurrent))); }},
  };
  int iPending = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zCase);
    const I iResult = row.call();
    if (iResult == 1 && iLastError() == 10005) {
      ++iPending;
      continue;
    }
    ASSERT_EQ(iResult, 0) << iLastError();
    row.check();
  }
  if (iPending != 0) GTEST_SKIP() << iPending << " complex rows wait for their operations";
}

// A rectangular multiplier, which only C++ callers can make: its own message, naming the
// multiplier's position for each side; the rest of HUMHH's checks in the Fortran table.
TEST(ObjectRoutinesLog, HumhhNamesANonSquareMultiplier) {
  test::RunInFreshProcess([] {
    namespace fs = std::filesystem;
    std::string sDirectory = (fs::temp_directory_path() / "velmora_objects_XXXXXX").string();
    ASSERT_NE(::mkdtemp(sDirectory.data()), nullptr);
    ASSERT_EQ(::chdir(sDirectory.c_str()), 0);
    const I iMaxMB = 16;
    ASSERT_EQ(hsinit_("FRECT", &iMaxMB, 5), 0);
    CIsotopCopy type(theIsotopReal8);
    const I hRect = iHandleOf(AUMatrix::roMake(*type, 2, 3, nullptr, *CPoolRef::pCurrent));
    I hV = 0, iE = 0, iM = 2, iReal = 1, iDim = 2;
    ASSERT_EQ(hmv_(&iE, &iM, &iReal, &iDim, &hV), 0);
    EXPECT_EQ(humhh_(&hRect, &hV, "R", 1), 1);
    EXPECT_EQ(humhh_(&hV, &hRect, "L", 1), 1);
    EXPECT_EQ(humhh_(&hRect, &hRect, "L", 1), 1);  // a matrix target: the same check
    hsfin_();
    std::ifstream log("FRECT.LOG");
    std::vector<std::string> lines;
    for (std::string sLine; std::getline(log, sLine);) lines.push_back(sLine);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A SQUARE MATRIX");
    EXPECT_EQ(lines[3], "HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 2 PARAMETER IS NOT HANDLE TO A SQUARE MATRIX");
    EXPECT_EQ(lines[4], lines[3]);
    EXPECT_EQ(::chdir("/"), 0);
    fs::remove_all(sDirectory);
  });
}

// The failures of HUCLU and what the handle then names.
TEST_F(ObjectRoutines, HucluFailuresKeepTheHandle) {
  struct {
    I iK, a11, a12, a22, iCode;
    bool bZeroed;
  } rows[] = {
      {1, 1, 2, 1, 503, true},   // indefinite: the matrix, zeroed
      {0, 1, 2, 4, 502, true},   // a zero pivot after the block grew: the matrix, zeroed
      {0, 1, 0, 0, 502, false},  // a zero row: the matrix, unchanged
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.iCode);
    I hM = iHermitian2(row.iK, row.a11, row.a12, row.a22);
    const I hBefore = hM;
    EXPECT_EQ(huclu_(&hM), 1);
    EXPECT_EQ(iLastError(), row.iCode);
    EXPECT_EQ(hM, hBefore);
    const AObject& rAfter = roObjectOf(hM);
    EXPECT_TRUE(rAfter.bIsMatrix() && (rAfter.unTypeCode() & kTypeHermitian));
    EXPECT_EQ(rAfter.bIsZero(), row.bZeroed);
  }
  const I hV = iVector(0, 2, 2);
  I h = hV;
  EXPECT_EQ(huclu_(&h), 1);
  EXPECT_EQ(iLastError(), 102);
}

// The text a field gives a caller's text of TL characters: a right-aligned field whole and
// padded when TL >= WIDTH, else its last TL characters when the number fits in them; asterisks
// when the number does not fit, or the field is asterisks.
std::string sMoved(const std::string& in_sField, std::size_t in_unTL) {
  const std::size_t unFirst = in_sField.find_first_not_of(' ');
  const bool bStars = in_sField.front() == '*' && in_sField.back() == '*';
  const std::size_t unLength = unFirst == std::string::npos ? 0 : in_sField.size() - unFirst;
  if (bStars || unLength > in_unTL) return std::string(in_unTL, '*');
  if (in_unTL >= in_sField.size()) return in_sField + std::string(in_unTL - in_sField.size(), ' ');
  return in_sField.substr(in_sField.size() - in_unTL);
}

// TEXT right-aligned in a field of WIDTH characters.
std::string sRightAligned(const std::string& in_sText, std::size_t in_unWidth) {
  std::string sField(in_unWidth, ' ');
  sField.replace(in_unWidth - in_sText.size(), in_sText.size(), in_sText);
  return sField;
}

TEST_F(ObjectRoutines, HetnxFieldTable) {
  const I hFits = iExact(7, 1), hLong = iExact(-1234567, 1), hFraction = iExact(1, 3);
  const I hDouble = iNumber("2.5");
  struct {
    const char* zCase;
    I hNumber, a, b, c;
    // The field for the widths 1, 5, 44 (0 is taken as 1).
    std::string aFields[3];
  } rows[] = {
      {"fits", hFits, 0, 0, 0, {"7", "    7", sRightAligned("7", 44)}},
      {"too long", hLong, 0, 0, 0, {"*", "*****", sRightAligned("-1234567", 44)}},
      {"rejected counts", hDouble, 1, 0, 10, {"*", "*****", std::string(44, '*')}},
      {"double", hDouble, 1, 30, 10,
       {"*", "*****", "+2.50000000000000000000000000000E+0000000000"}},
      {"fraction", hFraction, 0, 0, 0, {"*", "  1/3", sRightAligned("1/3", 44)}},
  };
  const std::string sCanary = "#";
  for (const auto& row : rows) {
    for (const I iWidth : {0, 1, 5, 44}) {
      for (const std::size_t unTL : {0u, 3u, 44u, 60u}) {
        SCOPED_TRACE(::testing::Message() << row.zCase << " W=" << iWidth << " TL=" << unTL);
        const std::string& sField = row.aFields[iWidth <= 1 ? 0 : iWidth == 5 ? 1 : 2];
        std::string sBuffer = std::string(unTL, '?') + sCanary;
        I w = iWidth;
        ASSERT_EQ(hetnx_(&row.hNumber, &w, &row.a, &row.b, &row.c, sBuffer.data(), unTL), 0);
        EXPECT_EQ(w, iWidth < 1 ? 1 : iWidth);
        EXPECT_EQ(sBuffer.substr(0, unTL), sMoved(sField, unTL));
        EXPECT_EQ(sBuffer.substr(unTL), sCanary);
      }
    }
  }
  I w = 5;
  const I hV = iVector(0, 1, 1), iZero = 0;
  char aText[4] = "abc";
  EXPECT_EQ(hetnx_(&hV, &w, &iZero, &iZero, &iZero, aText, 3), 1);
  EXPECT_EQ(iLastError(), 102);
  EXPECT_STREQ(aText, "abc");
}

TEST_F(ObjectRoutines, HetevWritesTheDriversLine) {
  const I hV = iVector(1, 4, 3);
  ASSERT_EQ(iSet(hV, 1, "1/3"), 0);
  std::string sLine(60, '?');
  I i = 1, w = 44;
  const I a = 1, b = 30, c = 10;
  const test::SPoolState before = test::sPoolState();
  ASSERT_EQ(hetev_(&hV, &i, &w, &a, &b, &c, sLine.data(), sLine.size()), 0);
  EXPECT_EQ(sLine, "+3.33333333333333333333333333333E-0000000001" + std::string(16, ' '));
  EXPECT_EQ(test::sPoolState(), before);

  i = 0;
  const bool bClass = ref->bGetClass();
  EXPECT_EQ(hetev_(&hV, &i, &w, &a, &b, &c, sLine.data(), sLine.size()), 1);
  EXPECT_EQ(iLastError(), 106);
  EXPECT_EQ(ref->bGetClass(), bClass);
}


// The field HETNX writes for a complex number of exact parts (re, im) with the counts (1, d, e):
// blanks, then the two parts in E-notation within parentheses, each as the decimal writer's model
// prints it (a zero part unsigned).
std::string sComplexField(const mpq_t in_re, const mpq_t in_im, int in_iWidth, int d, int e) {
  const auto sPart = [&](const mpq_t in_q) {
    if (mpq_sgn(in_q) == 0) return " 0." + std::string(std::size_t(d - 1), '0') + "E+" + std::string(std::size_t(e), '0');
    mpfr_t v;
    mpfr_init2(v, 4096);
    mpfr_set_q(v, in_q, MPFR_RNDN);  // exact: the parts are binary fractions of few bits
    std::string s = test::sExpected(v, d, e);
    mpfr_clear(v);
    return s;
  };
  const int w = d + e + 4;
  if (in_iWidth < 2 * w + 3) return std::string(std::size_t(in_iWidth), '*');
  return std::string(std::size_t(in_iWidth - 2 * w - 3), ' ') + "(" + sPart(in_re) + "," + sPart(in_im) + ")";
}

// Complex texts whose parts are exact binary values (so that the reader's own rounding does not
// enter) into complex vectors of every precision: each part rounded by its first dropped bit to
// the element's bits; HETEV then writes the stored element as the decimal writer's model prints
// the rounded parts.
TEST_F(ObjectRoutines, ComplexTextsIntoVectorsAndBackAsText) {
  struct SPart {
    std::string sText, sValue;  // the text and its exact value for GMP
  };
  std::vector<SPart> parts = {{"1.5", "3/2"},          {"-2.5", "-5/2"},
                              {"-0.375", "-3/8"},      {"1.00000000", "1"},  // a double part
                              {"-1234.5", "-2469/2"},  {"3.0517578125E-5", "1/32768"}};
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> digit(0, 9), length(20, 38);
  for (int k = 0; k < 40; ++k) {  // 64 to 127 bits: multi-precision parts of 3 or 4 words
    std::string sDigits(k % 2 ? "-" : "");
    sDigits += char('1' + digit(rng) % 9);
    for (int n = length(rng); n > 1; --n) sDigits += char('0' + digit(rng));
    parts.push_back({sDigits + ".", sDigits});
  }
  // The reader keeps a part of W bits in ceil(W / 32) words, 32 ceil(W / 32) - 1 bits: a W of
  // 32k bits is rounded once there before the element rounds it again.
  const auto RoundAsRead = [](mpq_ptr io_q) {
    const auto unW = mpz_sizeinbase(mpq_numref(io_q), 2);
    if (mpq_sgn(io_q) != 0 && unW >= 54) test::lRoundToBits(io_q, 32 * ((unW + 31) / 32) - 1);
  };
  struct {
    I iE, iM;
  } layouts[] = {{0, 1}, {0, 2}, {1, 2}, {1, 4}};
  const I a = 1, b = 12, c = 3, iWidth = 2 * (b + c + 4) + 5;
  mpq_t re, im, q;
  mpq_inits(re, im, q, nullptr);
  for (const auto& layout : layouts) {
    const I hV = iVector(layout.iE, layout.iM, 2, 0);
    const auto& v = static_cast<AUVector&>(roObjectOf(hV));
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const SPart& rRe = parts[k];
      const SPart& rIm = parts[(k * 7 + 3) % parts.size()];
      const std::string sText = "(" + rRe.sText + "," + rIm.sText + ")";
      SCOPED_TRACE(::testing::Message() << sText << " {" << layout.iE << "," << layout.iM << "}");
      ASSERT_EQ(mpq_set_str(re, rRe.sValue.c_str(), 10), 0);
      ASSERT_EQ(mpq_set_str(im, rIm.sValue.c_str(), 10), 0);
      mpq_canonicalize(re);
      mpq_canonicalize(im);
      RoundAsRead(re);
      RoundAsRead(im);
      ASSERT_EQ(iSet(hV, 2, " " + sText), 0) << iLastError();
      // The stored parts and, in re and im, their values.
      std::vector<std::string> got, want;
      for (mpq_ptr pPart : {re, im}) {
        const std::size_t unPart = pPart == re ? 0 : 1;
        if (layout.iE == 0) {
          const bool bSingle = layout.iM == 1;
          got.push_back(bSingle ? sBits(static_cast<const float*>(v.pvElements())[2 + unPart])
                                : sBits(static_cast<const double*>(v.pvElements())[2 + unPart]));
          want.push_back(test::sNarrow(pPart, bSingle));
          test::lRoundToBits(pPart, bSingle ? 24 : 53);
        } else {
          const auto unWords = static_cast<ulong>(layout.iE + layout.iM);
          const auto* pWords = static_cast<const ulong*>(v.pvElements()) + (2 + unPart) * unWords;
          std::ostringstream sGot, sWant;
          for (const ulong u : std::vector<ulong>(pWords, pWords + unWords)) sGot << std::hex << u << ' ';
          for (const ulong u : test::auEncode(pPart, ulong(layout.iE), ulong(layout.iM))) sWant << std::hex << u << ' ';
          got.push_back(sGot.str());
          want.push_back(sWant.str());
          test::lRoundToBits(pPart, 32ul * ulong(layout.iM) - 1);
        }
      }
      EXPECT_EQ(got, want);
      std::string sLine(std::size_t(iWidth) + 3, '?');
      I i = 2, w = iWidth;
      ASSERT_EQ(hetev_(&hV, &i, &w, &a, &b, &c, sLine.data(), sLine.size()), 0) << iLastError();
      EXPECT_EQ(sLine, sComplexField(re, im, iWidth, b, c) + "   ");
    }
  }
  mpq_clears(re, im, q, nullptr);
  // A matrix is no vector for HETEV.
  I i = 1, w = 40;
  const I hM = iHermitian(0, 2, 2, 0);
  std::string sLine(40, '?');
  EXPECT_EQ(hetev_(&hM, &i, &w, &a, &b, &c, sLine.data(), sLine.size()), 1);
  EXPECT_EQ(iLastError(), 102);
}

// HETNX of complex numbers of the three classes, with random parts, against the decimal writer's
// model; the field is asterisks when it cannot hold both parts.
TEST_F(ObjectRoutines, HetnxWritesComplexNumbers) {
  std::mt19937_64 rng(1109);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> scale4(-120, 120), scale8(-1000, 1000);
  mpq_t re, im;
  mpq_inits(re, im, nullptr);
  const auto Write = [&](I in_h, I in_iWidth, I in_b, I in_c) {
    std::string sText(std::size_t(in_iWidth), '?');
    I w = in_iWidth;
    const I a = 1;
    EXPECT_EQ(hetnx_(&in_h, &w, &a, &in_b, &in_c, sText.data(), sText.size()), 0) << iLastError();
    return sText;
  };
  // A single or double number never holds a denormal: a draw that lands there is zero.
  const auto Normal = [](auto x) {
    return std::fpclassify(x) == FP_SUBNORMAL ? decltype(x)(0) : x;
  };
  for (int k = 0; k < 200; ++k) {
    const float fRe = k % 17 == 0 ? 0.0f : Normal(std::ldexp(float(mantissa(rng)), scale4(rng)));
    const float fIm = k % 13 == 0 ? -0.0f : Normal(std::ldexp(float(mantissa(rng)), scale4(rng)));
    const double dRe = k % 11 == 0 ? 0.0 : Normal(std::ldexp(mantissa(rng), scale8(rng)));
    const double dIm = Normal(std::ldexp(mantissa(rng), scale8(rng)));
    SCOPED_TRACE(::testing::Message() << k << ": " << fRe << " " << fIm << " " << dRe << " " << dIm);
    const I h4 = iHandleOf(roMakeInBlock<CFComplex4>(*ref, sizeof(CFComplex4), fRe, fIm));
    const I h8 = iHandleOf(roMakeInBlock<CFComplex8>(*ref, sizeof(CFComplex8), dRe, dIm));
    // Exponent words of 2: the doubles' exponents far inside them.
    const I hX = iHandleOf(CFComplexX::roMake(UQuarkHead(2, 3), dRe, dIm, *ref));
    mpq_set_d(re, fRe);
    mpq_set_d(im, fIm);
    const int iDigits4 = 1 + int(rng() % 9), iDigits8 = 1 + int(rng() % 17);
    const I i4 = 2 * (iDigits4 + 6) + 3, i8 = 2 * (iDigits8 + 7) + 3, iX = 2 * (iDigits8 + 13) + 3;
    EXPECT_EQ(Write(h4, i4 + 2, iDigits4, 2), sComplexField(re, im, i4 + 2, iDigits4, 2));
    EXPECT_EQ(Write(h4, i4 - 1, iDigits4, 2), std::string(std::size_t(i4 - 1), '*'));
    mpq_set_d(re, dRe);
    mpq_set_d(im, dIm);
    EXPECT_EQ(Write(h8, i8, iDigits8, 3), sComplexField(re, im, i8, iDigits8, 3));
    EXPECT_EQ(Write(hX, iX + 1, iDigits8 + 5, 4), sComplexField(re, im, iX + 1, iDigits8 + 5, 4));
  }
  mpq_clears(re, im, nullptr);
}

// HUEMN of complex numbers into complex general and Hermitian matrices: an element below the
// diagonal of a Hermitian matrix is stored conjugated above it, a non-real diagonal element as it
// is; a multi-precision number is rounded into the element's layout; a complex number into real
// elements is refused.
TEST_F(ObjectRoutines, HuemnSetsComplexNumbersIntoComplexMatrices) {
  using Z8 = std::complex<double>;
  CIsotopCopy c8(theIsotopCompl8);
  auto& rGeneral = AUMatrixSqGen::roMake(*c8, 2, nullptr, *ref);
  const I hGeneral = iHandleOf(rGeneral);
  const I hHerm = [] {
    I h = 0, iE = 0, iM = 2, iReal = 0, iRows = 2, iK = 0;
    EXPECT_EQ(hmms_(&iE, &iM, &iReal, &iRows, &iK, &h), 0);
    return h;
  }();
  const auto* pzGeneral = static_cast<const Z8*>(rGeneral.pvElements());
  const auto* pzHerm = static_cast<const Z8*>(static_cast<AUMatrix&>(roObjectOf(hHerm)).pvElements());
  const Z8 z(1.5, -0.25);
  const I hZ = iHandleOf(roMakeInBlock<CFComplex8>(*ref, sizeof(CFComplex8), z.real(), z.imag()));
  const I hZ4 = iHandleOf(roMakeInBlock<CFComplex4>(*ref, sizeof(CFComplex4), 0.1f, -3.0f));
  const struct {
    I hM, i, j, hNumber;
    const Z8* pzElement;  // where the value lands
    Z8 zStored;
  } rows[] = {
      {hGeneral, 2, 1, hZ, pzGeneral + 1, z},                // column-major
      {hGeneral, 1, 2, hZ4, pzGeneral + 2, Z8(double(0.1f), -3.0)},
      {hHerm, 2, 1, hZ, pzHerm + 1, std::conj(z)},           // stored as (1, 2)
      {hHerm, 1, 2, hZ4, pzHerm + 1, Z8(double(0.1f), -3.0)},
      {hHerm, 2, 2, hZ, pzHerm + 2, z},                      // a non-real diagonal, unchanged
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "(" << row.i << "," << row.j << ")");
    ASSERT_EQ(iSetMatrix(row.hM, row.i, row.j, row.hNumber), 0) << iLastError();
    EXPECT_EQ(*row.pzElement, row.zStored);
  }
  // Multi-precision parts of 95 bits into a single-precision and a {1,2} Hermitian matrix.
  const char* zText = "(-39614081257132168796771975169.,12345678901234567890123456789.)";
  const I hX = iNumber(zText);
  mpq_t q;
  mpq_init(q);
  std::ostringstream sPending;  // element types whose conversion is not built yet
  for (const I iM : {1, 2}) {
    const I hM = [&] {
      I h = 0, iE = iM == 1 ? 0 : 1, iReal = 0, iRows = 2, iK = 0, iMnt = iM;
      EXPECT_EQ(hmms_(&iE, &iMnt, &iReal, &iRows, &iK, &h), 0);
      return h;
    }();
    const I iResult = iSetMatrix(hM, 2, 1, hX);  // conjugated into (1, 2)
    if (iResult == 1 && iLastError() == 10005) {
      sPending << " {" << (iM == 1 ? 0 : 1) << "," << iM << "}";
      continue;
    }
    ASSERT_EQ(iResult, 0) << iLastError();
    const void* pv = static_cast<AUMatrix&>(roObjectOf(hM)).pvElements();
    for (int iPart = 0; iPart < 2; ++iPart) {
      ASSERT_EQ(mpq_set_str(q, iPart == 0 ? "-39614081257132168796771975169" : "-12345678901234567890123456789", 10), 0);
      if (iM == 1) {
        EXPECT_EQ(sBits(static_cast<const float*>(pv)[2 + iPart]), test::sNarrow(q, true));
      } else {
        const auto* pWords = static_cast<const ulong*>(pv) + (2 + iPart) * 3;
        EXPECT_EQ(std::vector<ulong>(pWords, pWords + 3), test::auEncode(q, 1, 2));
      }
    }
  }
  mpq_clear(q);
  const I hReal = iHermitian(0, 2, 2, 0);
  EXPECT_EQ(iSetMatrix(hReal, 1, 1, hZ), 1);
  EXPECT_EQ(iLastError(), 301);
  EXPECT_EQ(static_cast<const double*>(static_cast<AUMatrix&>(roObjectOf(hReal)).pvElements())[0], 0.0);
  if (!sPending.str().empty()) GTEST_SKIP() << "multi-precision complex into" << sPending.str() << " waits for its conversion";
}

}  // namespace
}  // namespace velmora
