// The container classes: identity, blocks and accessors of all 24, the factories and the bulk
// loaders, their source tests and size limits, and the routes of the forwarders and dispatchers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "containers/container_layout.h"
#include "containers/cumatrix.h"
#include "containers/cuvector.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::ContainerTest;
using test::iCodeOf;
using test::sIsotopOf;
using test::sPoolState;

enum class EFamily { kVector, kRect, kSqGen, kSqHerm };

// Every family is made here as 3 elements long, 2 by 3, or of order 3, with K = 7.
AObject& roMakeOf(EFamily in_eFamily, AIsotop& io_rIsotop, CPoolRef& in_rRef,
                  const void* in_pvSource = nullptr) {
  switch (in_eFamily) {
    case EFamily::kVector: return AUVector::roMake(io_rIsotop, 3, in_pvSource, in_rRef);
    case EFamily::kRect: return AUMatrixRect::roMake(io_rIsotop, 2, 3, in_pvSource, in_rRef);
    case EFamily::kSqGen: return AUMatrixSqGen::roMake(io_rIsotop, 3, in_pvSource, in_rRef);
    default: return AUMatrixSqHerm::roMake(io_rIsotop, 3, in_pvSource, 7, true, in_rRef);
  }
}

TEST_F(ContainerTest, EveryConcreteClassByFamilyAndElementType) {
  struct Row {
    EFamily eFamily;
    ulong unElement;
    const char* zName;
    ulong unCode;
    uint64 unCount;
    uint64 unSize;  // this platform's: header 16 (24 with E, M), elements, rounded to 8
  };
  // Multi-precision rows have E = 2, M = 3: 20 bytes per real element.
  const Row rows[] = {
      {EFamily::kVector, 0, "CUVectorReal4", 0x4f, 3, 16 + 12 + 4},
      {EFamily::kVector, 1, "CUVectorReal8", 0x5f, 3, 16 + 24},
      {EFamily::kVector, 2, "CUVectorRealX", 0x7f, 3, 24 + 60 + 4},
      {EFamily::kVector, 3, "CUVectorCompl4", 0x47, 3, 16 + 24},
      {EFamily::kVector, 4, "CUVectorCompl8", 0x57, 3, 16 + 48},
      {EFamily::kVector, 5, "CUVectorComplX", 0x77, 3, 24 + 120},
      {EFamily::kRect, 0, "CUMatrixRectReal4", 0x8f, 6, 16 + 24},
      {EFamily::kRect, 1, "CUMatrixRectReal8", 0x9f, 6, 16 + 48},
      {EFamily::kRect, 2, "CUMatrixRectRealX", 0xbf, 6, 24 + 120},
      {EFamily::kRect, 3, "CUMatrixRectCompl4", 0x87, 6, 16 + 48},
      {EFamily::kRect, 4, "CUMatrixRectCompl8", 0x97, 6, 16 + 96},
      {EFamily::kRect, 5, "CUMatrixRectComplX", 0xb7, 6, 24 + 240},
      {EFamily::kSqGen, 0, "CUMatrixSqGenReal4", 0x208f, 9, 16 + 36 + 4},
      {EFamily::kSqGen, 1, "CUMatrixSqGenReal8", 0x209f, 9, 16 + 72},
      {EFamily::kSqGen, 2, "CUMatrixSqGenRealX", 0x20bf, 9, 24 + 180 + 4},
      {EFamily::kSqGen, 3, "CUMatrixSqGenCompl4", 0x2087, 9, 16 + 72},
      {EFamily::kSqGen, 4, "CUMatrixSqGenCompl8", 0x2097, 9, 16 + 144},
      {EFamily::kSqGen, 5, "CUMatrixSqGenComplX", 0x20b7, 9, 24 + 360},
      {EFamily::kSqHerm, 0, "CUMatrixSqHermReal4", 0x608f, 6, 16 + 24},
      {EFamily::kSqHerm, 1, "CUMatrixSqHermReal8", 0x609f, 6, 16 + 48},
      {EFamily::kSqHerm, 2, "CUMatrixSqHermRealX", 0x60bf, 6, 24 + 120},
      {EFamily::kSqHerm, 3, "CUMatrixSqHermCompl4", 0x6087, 6, 16 + 48},
      {EFamily::kSqHerm, 4, "CUMatrixSqHermCompl8", 0x6097, 6, 16 + 96},
      {EFamily::kSqHerm, 5, "CUMatrixSqHermComplX", 0x60b7, 6, 24 + 240},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zName);
    CIsotopCopy type = sIsotopOf(row.unElement, 2, 3);
    const auto before = sPoolState();
    AObject& obj = roMakeOf(row.eFamily, *type, *ref);
    EXPECT_STREQ(obj.zClassName(), row.zName);
    EXPECT_EQ(obj.unTypeCode(), row.unCode);
    EXPECT_FALSE(obj.bIsNumber());
    EXPECT_EQ(obj.bIsVector(), row.eFamily == EFamily::kVector);
    EXPECT_EQ(obj.bIsMatrix(), row.eFamily != EFamily::kVector);
    EXPECT_FALSE(obj.bIsCompleteLU());
    EXPECT_FALSE(obj.bIsHessenberg());
    EXPECT_TRUE(obj.bIsFloat());
    EXPECT_TRUE(obj.bIsFinite());
    EXPECT_EQ(obj.bIsReal(), row.unElement < 3);

    // Size and the block: one allocation of exactly that many bytes, in the current class.
    EXPECT_EQ(obj.unSizeOf(), row.unSize);
    EXPECT_EQ(sPoolState().aunBytes[1] - before.aunBytes[1], row.unSize);
    EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);
    EXPECT_EQ(CMemory::pGetHeader(&obj)->unLength, row.unSize);

    void* pvElements = nullptr;
    if (row.eFamily == EFamily::kVector) {
      auto& v = static_cast<AUVector&>(obj);
      EXPECT_EQ(v.unGetDim(), 3u);
      pvElements = v.pvElements();
      EXPECT_EQ(&v.roClone().roAtom(1, 0), &v.roAtom(1, 0));  // same shared instance
    } else {
      auto& m = static_cast<AUMatrix&>(obj);
      EXPECT_EQ(m.unGetRows(), row.eFamily == EFamily::kRect ? 2u : 3u);
      EXPECT_EQ(m.unGetCols(), 3u);
      EXPECT_EQ(m.unGetCount(), row.unCount);
      EXPECT_EQ(m.bIsSquare(), row.eFamily != EFamily::kRect);
      if (row.eFamily == EFamily::kSqHerm) {
        EXPECT_EQ(static_cast<AUMatrixSqHerm&>(m).unGetCholeskyFlag(), 7u);
      }
      pvElements = m.pvElements();
    }
    // Elements right after the header, aligned to their part size, all bytes zero.
    const uint64 unHeader = bIsMultiElement(row.unElement) ? 24 : 16;
    EXPECT_EQ(static_cast<unsigned char*>(pvElements) - reinterpret_cast<unsigned char*>(&obj),
              static_cast<std::ptrdiff_t>(unHeader));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pvElements) % unPartBytes(row.unElement), 0u);
    const uint64 unBytes = bIsMultiElement(row.unElement)
                               ? row.unCount * 4 * 5 * unPartsOf(row.unElement)
                               : row.unCount * unPartBytes(row.unElement) * unPartsOf(row.unElement);
    const std::vector<unsigned char> zeros(unBytes, 0);
    EXPECT_EQ(std::memcmp(pvElements, zeros.data(), unBytes), 0);

    // The element-type object views every stored element as one run, from the first: zeroing
    // two elements through it reaches exactly the first two.
    const char* azIsotops[6] = {"CIsotopReal4",  "CIsotopReal8",  "CIsotopRealX",
                                "CIsotopCompl4", "CIsotopCompl8", "CIsotopComplX"};
    EXPECT_STREQ(type->zClassName(), azIsotops[row.unElement]);
    EXPECT_EQ(type->unElementSize(), unBytes / row.unCount);
    EXPECT_TRUE(type->bIsAt(pvElements));
    const uint64 unElement = unBytes / row.unCount;
    std::memset(pvElements, 0xA5, unBytes);
    type->ZeroA(2);
    for (ulong k = 0; k < 3; ++k) EXPECT_EQ(type->roSetPosition(k).bIsZeroN(), k < 2) << k;
    EXPECT_EQ(static_cast<unsigned char*>(pvElements)[2 * unElement], 0xA5);

    // A clone is a byte copy of the block in a block of its own, of the same class.
    AObject& copy = obj.roClone(*ref);
    EXPECT_STREQ(copy.zClassName(), row.zName);
    EXPECT_NE(&copy, &obj);
    EXPECT_EQ(std::memcmp(reinterpret_cast<unsigned char*>(&copy) + unHeader,
                          static_cast<unsigned char*>(pvElements), unBytes),
              0);
  }
}

// The family's layout function gives each class's size; the single and double classes' elements
// sit on their part size.
TEST_F(ContainerTest, LayoutFunctionsAndRunSteps) {
  EXPECT_EQ(sVectorLayout(kElementReal8, 0, 0, 10).unBlockBytes(), 96u);
  EXPECT_EQ(sVectorLayout(kElementRealX, 1, 2, 10).unBlockBytes(), 144u);
  EXPECT_EQ(sMatrixSqHermLayout(kElementComplX, 1, 1, 3).unCount, 6u);
  EXPECT_EQ(sMatrixSqHermLayout(kElementComplX, 1, 1, 3).unBlockBytes(), 24u + 6 * 16);
  EXPECT_EQ(sMatrixRectLayout(kElementReal4, 0, 0, 0, 3).unBlockBytes(), 16u);
  // Saturation instead of wrapping.
  EXPECT_EQ(sVectorLayout(kElementComplX, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF).unBlockBytes(),
            kSaturated);

  CIsotopCopy type = sIsotopOf(kElementCompl4);
  auto& v = AUVector::roMake(*type, 4, nullptr, *ref);
  const auto& run = static_cast<const CIsotopCompl4&>(v.roAtom(1, 0));
  EXPECT_EQ(run.sStride, 2);  // counted in float components
  EXPECT_EQ(run.sIncrement, 0);
  const auto& packed = static_cast<const CIsotopCompl4&>(v.roAtom(3, 1));
  EXPECT_EQ(packed.sStride, 6);
  EXPECT_EQ(packed.sIncrement, 2);

  CIsotopCopy multi = sIsotopOf(kElementComplX, 2, 3);
  auto& x = AUVector::roMake(*multi, 2, nullptr, *ref);
  sIsotopOf(kElementComplX, 7, 7);  // the shared instance elsewhere; roAtom takes the header's
  const auto& xrun = static_cast<const CIsotopComplX&>(x.roAtom(1, 0));
  EXPECT_EQ(xrun.head.unExponentWords, 2u);
  EXPECT_EQ(xrun.head.unMantissaWords, 3u);
  EXPECT_EQ(xrun.unWordsPerElement, 10u);
  EXPECT_EQ(xrun.sStride, 10);
}

TEST_F(ContainerTest, ElementTypeFromPrecision) {
  struct Row {
    ulong unExponentBits, unMantissaBits;
    const char* zKind;   // the class name after "CUVectorReal" / "CUVectorCompl"
    uint64 unSize;       // of a real vector of two elements
  };
  // The interface's word counts (0, 0), (0, 1), (0, 2), (1, 1), (1, 2) as bits first, then the
  // edges of the table of bits.
  const Row rows[] = {
      {0, 0, "4", 24},    {1, 24, "4", 24},   {1, 53, "8", 32},   {32, 32, "X", 40},
      {32, 64, "X", 48},  {8, 24, "4", 24},   {11, 24, "8", 32},  {12, 24, "X", 40},
      {12, 32, "X", 40},  {12, 33, "X", 48},  {11, 53, "8", 32},  {12, 53, "X", 48},
      {0, 54, "X", 48},   {65, 97, "X", 80},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.unExponentBits) + "/" + std::to_string(row.unMantissaBits));
    auto& v = AUVector::roMake(row.unExponentBits, row.unMantissaBits, true, 2, nullptr, *ref);
    EXPECT_EQ(std::string(v.zClassName()), std::string("CUVectorReal") + row.zKind);
    EXPECT_EQ(v.unSizeOf(), row.unSize);
    auto& c = AUVector::roMake(row.unExponentBits, row.unMantissaBits, false, 2, nullptr, *ref);
    EXPECT_EQ(std::string(c.zClassName()), std::string("CUVectorCompl") + row.zKind);
  }
  // 2^27 exponent and mantissa words: far too large, refused before anything is allocated.
  const auto before = sPoolState();
  EXPECT_EQ(iCodeOf([&] { AUVector::roMake(0xFFFFFFFF, 0xFFFFFFFF, true, 1, nullptr, *ref); }), 2);
  EXPECT_EQ(sPoolState(), before);
  auto& h = AUMatrixSqHerm::roMake(12, 53, false, 2, nullptr, 1, true, *ref);
  EXPECT_STREQ(h.zClassName(), "CUMatrixSqHermComplX");
  EXPECT_EQ(h.unGetCholeskyFlag(), 1u);
  EXPECT_EQ(h.unSizeOf(), 24u + 3 * 24);
}

// The Hermitian order-3 source, full and column-major: element (i, j) = 10i + j, so that the
// lower triangle differs from the upper one.
template <class Part>
std::vector<Part> aFullHermitianSource(int in_iParts) {
  std::vector<Part> a;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      for (int p = 0; p < in_iParts; ++p) a.push_back(static_cast<Part>(10 * i + j + p * 100));
  return a;
}

TEST_F(ContainerTest, SourcesAreTestedThenCopied) {
  // The smallest float denormal: 105 with the constructor's name, nothing allocated.
  const float afDenormal[3] = {1.0f, std::numeric_limits<float>::denorm_min(), 2.0f};
  CIsotopCopy real4 = sIsotopOf(kElementReal4);
  auto before = sPoolState();
  EXPECT_EQ(iCodeOf([&] { AUVector::roMake(*real4, 3, afDenormal, *ref); }), 105);
  EXPECT_STREQ(zMessageText(), "CUVectorReal4::CUVectorReal4");
  EXPECT_EQ(sPoolState(), before);

  // A NaN in the lower triangle of a full double source is found though it would not be stored.
  std::vector<double> adFull = aFullHermitianSource<double>(1);
  adFull[2] = std::nan("");  // (3, 1)
  CIsotopCopy real8 = sIsotopOf(kElementReal8);
  before = sPoolState();
  EXPECT_EQ(iCodeOf([&] { AUMatrixSqHerm::roMake(*real8, 3, adFull.data(), 0, false, *ref); }), 105);
  EXPECT_STREQ(zMessageText(), "CUMatrixSqHermReal8::CUMatrixSqHermReal8");
  EXPECT_EQ(sPoolState(), before);
  // Packed, the same values are six elements: the NaN is beyond them and not read.
  std::vector<double> adPacked = {1, 2, 3, 4, 5, 6, std::nan("")};
  auto& hp = AUMatrixSqHerm::roMake(*real8, 3, adPacked.data(), 0, true, *ref);
  EXPECT_EQ(std::memcmp(hp.pvElements(), adPacked.data(), 6 * sizeof(double)), 0);

  // The upper triangle of a full source is stored by columns: (1,1) (1,2) (2,2) (1,3) (2,3) (3,3).
  const std::vector<float> afFull = aFullHermitianSource<float>(2);
  CIsotopCopy compl4 = sIsotopOf(kElementCompl4);
  auto& h4 = AUMatrixSqHerm::roMake(*compl4, 3, afFull.data(), 0, false, *ref);
  const float* pf = static_cast<const float*>(h4.pvElements());
  const float afWant[12] = {11, 111, 12, 112, 22, 122, 13, 113, 23, 123, 33, 133};
  EXPECT_EQ(std::memcmp(pf, afWant, sizeof afWant), 0);
  // Multi-precision sources go by whole elements of E + M words and are not tested.
  std::vector<ulong> auFull;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      for (ulong w = 0; w < 3; ++w) auFull.push_back(0xFFFFFF00u | static_cast<ulong>(10 * i + j) << 2 | w);
  CIsotopCopy realx = sIsotopOf(kElementRealX, 1, 2);
  auto& hx = AUMatrixSqHerm::roMake(*realx, 3, auFull.data(), 0, false, *ref);
  const ulong* pu = static_cast<const ulong*>(hx.pvElements());
  const int aiWant[6] = {11, 12, 22, 13, 23, 33};
  for (int k = 0; k < 6; ++k)
    for (ulong w = 0; w < 3; ++w)
      EXPECT_EQ(pu[3 * k + w], 0xFFFFFF00u | static_cast<ulong>(aiWant[k]) << 2 | w) << k;

  // Packed and vector sources are copied byte for byte; a negative zero stays.
  const double adVector[2] = {-0.0, 1e300};
  auto& v8 = AUVector::roMake(*real8, 2, adVector, *ref);
  EXPECT_EQ(std::memcmp(v8.pvElements(), adVector, sizeof adVector), 0);
}

TEST_F(ContainerTest, EmptyContainersAndTheRectangularRule) {
  CIsotopCopy type = sIsotopOf(kElementReal8);
  auto& v = AUVector::roMake(*type, 0, nullptr, *ref);
  EXPECT_EQ(v.unGetDim(), 0u);
  EXPECT_EQ(v.unSizeOf(), 16u);
  EXPECT_TRUE(type->bIsAt(v.pvElements()));
  auto& r = AUMatrixRect::roMake(*type, 0, 3, nullptr, *ref);
  EXPECT_EQ(r.unGetRows(), 0u);
  EXPECT_EQ(r.unGetCols(), 3u);
  EXPECT_EQ(r.unGetCount(), 0u);
  EXPECT_EQ(r.unSizeOf(), 16u);

  for (ulong n : {0u, 2u}) {
    const auto before = sPoolState();
    EXPECT_EQ(iCodeOf([&] { AUMatrixRect::roMake(*type, n, n, nullptr, *ref); }), 501);
    EXPECT_STREQ(zMessageText(), "AUMatrixRect::roMake");
    EXPECT_EQ(sPoolState(), before);
    EXPECT_EQ(iCodeOf([&] { r.roMakeOfKind(*type, n, n, nullptr, 0, true, *ref); }), 501);
  }
  EXPECT_STREQ(AUMatrix::roMake(*type, 2, 2, nullptr, *ref).zClassName(), "CUMatrixSqGenReal8");
  EXPECT_STREQ(AUMatrix::roMake(*type, 2, 1, nullptr, *ref).zClassName(), "CUMatrixRectReal8");

  // The receiver's own shape; cols is ignored by the square ones, K and the flag by the others.
  auto& g = AUMatrixSqGen::roMake(*type, 1, nullptr, *ref);
  auto& h = AUMatrixSqHerm::roMake(*type, 1, nullptr, 0, true, *ref);
  AUMatrix& gk = g.roMakeOfKind(*type, 4, 9, nullptr, 5, false, *ref);
  EXPECT_STREQ(gk.zClassName(), "CUMatrixSqGenReal8");
  EXPECT_EQ(gk.unGetCols(), 4u);
  auto& hk = static_cast<AUMatrixSqHerm&>(h.roMakeOfKind(*type, 4, 9, nullptr, 5, true, *ref));
  EXPECT_EQ(hk.unGetCount(), 10u);
  EXPECT_EQ(hk.unGetCholeskyFlag(), 5u);
  EXPECT_EQ(r.roMakeOfKind(*type, 4, 9, nullptr, 5, true, *ref).unGetCount(), 36u);
}

// Sizes past what a block can be are refused (2) before the source is read or anything is made.
TEST_F(ContainerTest, SizesBeyondFourGigabytes) {
  const float afOne[1] = {1.0f};
  const auto before = sPoolState();
  CIsotopCopy real4 = sIsotopOf(kElementReal4);
  // 92682 · 92683 / 2 elements: the count alone passes 2^32.
  EXPECT_EQ(iCodeOf([&] { AUMatrixSqHerm::roMake(*real4, 92682, afOne, 0, true, *ref); }), 2);
  EXPECT_STREQ(zMessageText(), "CUMatrixSqHermReal4::CUMatrixSqHermReal4");
  EXPECT_EQ(iCodeOf([&] { AUMatrixRect::roMake(*real4, 0xFFFFFFFF, 0xFFFFFFFE, afOne, *ref); }), 2);
  // Two elements of 4 (1 + 2^30) bytes each.
  CIsotopCopy wide = sIsotopOf(kElementRealX, 1, 0x40000000);
  EXPECT_EQ(iCodeOf([&] { AUVector::roMake(*wide, 2, afOne, *ref); }), 2);
  EXPECT_EQ(sPoolState(), before);
}

TEST_F(ContainerTest, BulkLoaders) {
  CIsotopCopy compl4 = sIsotopOf(kElementCompl4);
  const float afGood[4] = {1, 2, 3, 4};
  auto& v = AUVector::roMake(*compl4, 2, afGood, *ref);
  const float afWild[4] = {5, 6, 7, std::numeric_limits<float>::infinity()};
  EXPECT_EQ(iCodeOf([&] { v.roSetVector(afWild); }), 105);
  EXPECT_STREQ(zMessageText(), "CUVectorCompl4::roSetVector");
  EXPECT_EQ(std::memcmp(v.pvElements(), afGood, sizeof afGood), 0);
  EXPECT_EQ(&v.roSetVector(nullptr), &v);
  EXPECT_EQ(static_cast<float*>(v.pvElements())[3], 0.0f);

  CIsotopCopy real8 = sIsotopOf(kElementReal8);
  auto& h = AUMatrixSqHerm::roMake(*real8, 3, nullptr, 0, true, *ref);
  std::vector<double> adFull = aFullHermitianSource<double>(1);
  h.roSetMatrix(adFull.data(), false);
  const double adWant[6] = {11, 12, 22, 13, 23, 33};
  EXPECT_EQ(std::memcmp(h.pvElements(), adWant, sizeof adWant), 0);
  adFull[1] = std::numeric_limits<double>::denorm_min();  // (2, 1), not stored
  EXPECT_EQ(iCodeOf([&] { h.roSetMatrix(adFull.data(), false); }), 105);
  EXPECT_STREQ(zMessageText(), "CUMatrixSqHermReal8::roSetMatrix");
  EXPECT_EQ(std::memcmp(h.pvElements(), adWant, sizeof adWant), 0);
  h.roSetMatrix(adFull.data() + 3, true);  // packed: six values from (1, 2) on, all tame
  EXPECT_EQ(static_cast<double*>(h.pvElements())[0], 12.0);

  auto& r = AUMatrixRect::roMake(*real8, 1, 2, nullptr, *ref);
  const double adNaN[2] = {1, std::nan("")};
  EXPECT_EQ(iCodeOf([&] { r.roSetMatrix(adNaN, true); }), 105);
  EXPECT_STREQ(zMessageText(), "CUMatrixRectReal8::roSetMatrix");
}

// Forwarders reach the operation they name on the same vector; dispatchers call the operand's
// overload for the caller's own shape. The second stages still to come name themselves.
TEST_F(ContainerTest, ForwardersAndDispatchersRoute) {
  CIsotopCopy type = sIsotopOf(kElementReal4);
  auto& v = AUVector::roMake(*type, 2, nullptr, *ref);
  auto& w = AUVector::roMake(*type, 2, nullptr, *ref);
  auto& r = AUMatrixRect::roMake(*type, 2, 3, nullptr, *ref);
  auto& g = AUMatrixSqGen::roMake(*type, 2, nullptr, *ref);
  auto& h = AUMatrixSqHerm::roMake(*type, 2, nullptr, 0, true, *ref);
  AUMatrix& mr = r;
  AUMatrix& mg = g;
  AUMatrix& mh = h;
  // Operands of another size: the 501 of the second stage shows the route.
  auto& w3 = AUVector::roMake(*type, 3, nullptr, *ref);
  AUMatrix& mg3 = AUMatrixSqGen::roMake(*type, 3, nullptr, *ref);
  AUMatrix& mh3 = AUMatrixSqHerm::roMake(*type, 3, nullptr, 0, true, *ref);
  struct Row {
    const char* zCase;
    std::function<void()> call;
    int iCode;
    const char* zText;
  };
  const Row rows[] = {
      {"v + w", [&] { v + w; }, 0, ""},
      {"v - w", [&] { v - w; }, 0, ""},
      {"v * w3", [&] { v * w3; }, 501, "AUVector::roMultAssign(AUVector&)"},
      {"v = w", [&] { v = w; }, 0, ""},
      {"v += w", [&] { v += w; }, 0, ""},
      {"v -= w", [&] { v -= w; }, 0, ""},
      {"v.bIsEqual(w)", [&] { EXPECT_TRUE(v.bIsEqual(w)); }, 0, ""},
      {"v.roMultDot(w3)", [&] { v.roMultDot(w3); }, 501, "AUVector::roMultDotAssign"},
      {"G + H", [&] { mg + mh; }, 0, ""},
      {"H - R", [&] { mh - mr; }, 102, "AUMatrix::roHelpSubtrAssign: CUMatrixSqHermReal4 - CUMatrixRectReal4"},
      {"R * v", [&] { mr * v; }, 501, "AUVector::roHelpMultAssign(AUMatrixRect&)"},
      {"G * H3", [&] { mg * mh3; }, 501, "AUMatrixSqHerm::roHelpMultAssign"},
      {"H.roMultDot(G3)", [&] { mh.roMultDot(mg3); }, 501, "AUMatrixSqGen::roMultDotAssign"},
      {"R = H", [&] { mr = mh; }, 102, "AUMatrix::roAssign: CUMatrixRectReal4 = CUMatrixSqHermReal4"},
      {"G += G", [&] { mg += mg; }, 0, ""},
      {"H -= G", [&] { mh -= mg; }, 102, "AUMatrix::roSubtrUpdate: CUMatrixSqHermReal4 -= CUMatrixSqGenReal4"},
      {"G *= H3", [&] { mg *= mh3; }, 501, "AUMatrixSqHerm::roLeftMultUpdate"},
      {"H &= G", [&] { mh &= mg; }, 102, "AUMatrix::roRightMultUpdate: CUMatrixSqHermReal4 &= CUMatrixSqGenReal4"},
      {"G *= R", [&] { mg *= mr; }, 102, "AUMatrix::roLeftMultUpdate: CUMatrixSqGenReal4 *= CUMatrixRectReal4"},
      {"R &= R", [&] { AUMatrix& rSame = mr; mr &= rSame; }, 102, "AUMatrix::roRightMultUpdate: CUMatrixRectReal4 &= CUMatrixRectReal4"},
      {"v * 2u", [&] { v * 2u; }, 0, ""},
      {"G /= -2", [&] { mg /= slong{-2}; }, 0, ""},
  };
  for (const Row& row : rows) {
    RewindMessageStream();
    EXPECT_EQ(iCodeOf(row.call), row.iCode) << row.zCase;
    EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
  }
  // A rectangular matrix never equals a square one (the default second stage). Called as
  // members: the operator takes non-const operands, so C++20 finds its reversed form equally good.
  EXPECT_FALSE(mh.operator==(mr));
  EXPECT_FALSE(mg.operator==(mr));
  EXPECT_FALSE(mr.operator==(mg));
  EXPECT_FALSE(mr.operator==(mh));
}

}  // namespace
}  // namespace velmora
