// Random sequences of the object routines, as a careless calling program might make them: live,
// freed and made-up handles in every position, objects of every kind and precision, indices and
// counts out of range, texts and fields of every length (each in a heap buffer of exactly its
// passed length, so that the sanitizer build catches a read or write past it). Every call must
// fail cleanly or succeed: a library code, no crash; a bad handle always fails, and code 101
// comes only from one; an argument check that fails leaves every object as it was; a call that
// succeeds leaves no block behind but the object it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interface/routine_support.h"
#include "interface/velmora.h"
#include "numbers/anumber.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/pool_ref.h"
#include "tests/case_counts.h"
#include "tests/containers/container_fixture.h"

namespace velmora {
namespace {

using I = std::int32_t;

// The codes a routine may fail with; the 10000s are the library's own faults.
bool bIsLibraryCode(I in_iCode) {
  static const std::set<I> codes = {1,   2,   101, 102, 103, 104, 105, 106, 108, 201, 202,
                                    203, 301, 302, 303, 401, 402, 404, 501, 502, 503, 601,
                                    602, 603, 605, 606, 607, 608};
  return codes.count(in_iCode) != 0;
}

// Codes of checks made before anything is written.
bool bIsArgumentCode(I in_iCode) {
  return in_iCode == 101 || in_iCode == 102 || in_iCode == 103 || in_iCode == 104 ||
         in_iCode == 106 || in_iCode == 108;
}

class RandomCalls : public test::ContainerTest {
 protected:
  test::CDraws iDraw{2026};
  std::vector<I> live;         // handles of the objects this test holds
  std::set<I> dead;            // handles freed by HSDOBJ
  bool bBlocksChecked = true;  // cleared by a failure, whose temporaries stay until the end
  std::string sCall;           // the call under way, for messages

  bool bLive(I in_h) const { return std::find(live.begin(), live.end(), in_h) != live.end(); }

  I hPick() {
    switch (iDraw(0, 19)) {
      case 0:
        if (!dead.empty()) return *std::next(dead.begin(), iDraw(0, int(dead.size()) - 1));
        return 0;
      case 1: return 0;
      case 2: return static_cast<I>(iDraw.rng());
      case 3: return -1;
      default:
        if (live.empty()) return 0;
        return live[static_cast<std::size_t>(iDraw(0, int(live.size()) - 1))];
    }
  }
  // A handle, most often of a live object that in_Wanted accepts.
  template <class Wanted>
  I hPick(Wanted in_Wanted) {
    std::vector<I> fitting;
    for (I h : live)
      if (in_Wanted(roObjectOf(h))) fitting.push_back(h);
    if (fitting.empty() || iDraw(0, 2) == 0) return hPick();
    return fitting[static_cast<std::size_t>(iDraw(0, int(fitting.size()) - 1))];
  }
  static bool bVector(const AObject& in_r) { return in_r.bIsVector(); }
  static bool bMatrix(const AObject& in_r) { return in_r.bIsMatrix() || in_r.bIsCompleteLU(); }
  static bool bContainer(const AObject& in_r) { return !in_r.bIsNumber(); }
  static bool bNumber(const AObject& in_r) { return in_r.bIsNumber(); }

  I iSmall() {
    static const I values[] = {-1, 0, 1, 1, 2, 2, 3, 3, 4, 5, INT_MAX, INT_MIN};
    return values[iDraw(0, std::size(values) - 1)];
  }
  I iInteger() {
    static const I values[] = {0, 1, -1, 2, 3, -5, 7, 10, 1000, 65536, INT_MAX, INT_MIN, -INT_MAX};
    return values[iDraw(0, std::size(values) - 1)];
  }
  std::string sText() {
    static const char* const texts[] = {
        "1",     "-2.5",     "1/3",     "0",      "1e400",  "-1e-400", "1.5e-40", "(1,2)",
        "(1/3, -2)", "abc",  "",        "   ",    "1/0",    "0/0",     "(1,)",    "(,)",
        "1e",    "--1",      "3.0517578125E-5",   "123456789012345678901234567890",
        "(1e300,1e-300)",    "-0",      "1/-2",   ".",      "(",       ")",
        "3e38",  "1e-45",    "1.7e308", "4.9e-324", "(3e38,-3e38)",     "1e-320", "1e100000"};
    if (iDraw(0, 2) != 0) return texts[iDraw(0, std::size(texts) - 1)];
    static const char alphabet[] = "0123456789+-./eE(), ix";
    std::string s;
    for (int n = iDraw(0, 14); n > 0; --n) s += alphabet[iDraw(0, sizeof alphabet - 2)];
    return s;
  }
  // A precision word pair as the makers take it, mostly usable.
  void Precision(I& out_iE, I& out_iM) {
    static const I pairs[][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {1, 5},
                                 {1, 9}, {0, 3}, {-1, 2}, {1, -1}, {1, 0}, {0, 134217728}};
    const auto& pair = pairs[iDraw(0, std::size(pairs) - 1)];
    out_iE = pair[0];
    out_iM = pair[1];
  }

  static I iLastError() {
    I iCode = -1;
    hsgerr_(&iCode);
    return iCode;
  }

  // The bytes of every live object, to show that a failed check wrote none of them.
  std::map<I, std::string> Snapshot() const {
    std::map<I, std::string> bytes;
    for (I h : live) {
      const void* pv = CMemory::pvFromHandle(static_cast<ulong>(h));
      const auto* pHeader = CMemory::pGetHeader(const_cast<void*>(pv));
      bytes[h].assign(static_cast<const char*>(pv), pHeader->unLength);
    }
    return bytes;
  }

  // The live blocks of pools: objects and temporaries (scratch buffers are not counted).
  static ulong unPoolBlocks() {
    ulong unCount = 0;
    for (const CMemory::Slot* p = CMemory::GetLastSlot(); p != nullptr && !CMemory::bIsSentinel(p);
         p = p->pPrev)
      unCount += (p->unTag & CMemory::kOwnerKindMask) == CMemory::kTagObject;
    return unCount;
  }

  // Checks a call's result against the handles it was given; true when it succeeded.
  bool bCheck(I in_iResult, std::initializer_list<I> in_handles,
              const std::map<I, std::string>& in_before) {
    SCOPED_TRACE(sCall);
    EXPECT_TRUE(in_iResult == 0 || in_iResult == 1) << in_iResult;
    bool bAnyBad = false, bAllBad = in_handles.size() != 0;
    for (I h : in_handles) {
      const bool bBad = !bLive(h);
      bAnyBad |= bBad;
      bAllBad &= bBad;
    }
    if (in_iResult == 0) {
      EXPECT_FALSE(bAnyBad) << "a call with a bad handle succeeded";
      return true;
    }
    bBlocksChecked = false;
    const I iCode = iLastError();
    EXPECT_TRUE(bIsLibraryCode(iCode)) << "code " << iCode;
    if (iCode == 101) {
      EXPECT_TRUE(bAnyBad) << "101 without a bad handle";
    }
    if (bAllBad) {
      EXPECT_EQ(iCode, 101);
    }
    if (bIsArgumentCode(iCode)) {
      EXPECT_TRUE(Snapshot() == in_before) << "code " << iCode;
    }
    return false;
  }

  void Keep(I in_h) {
    EXPECT_FALSE(bLive(in_h) || dead.count(in_h) != 0 || in_h == 0) << sCall << ": handle " << in_h;
    live.push_back(in_h);
  }

  void Step();
};

void RandomCalls::Step() {
  std::ostringstream call;
  const auto before = Snapshot();
  const ulong unBlocksBefore = unPoolBlocks();
  const std::size_t unLiveBefore = live.size();
  bBlocksChecked = true;
  switch (iDraw(0, 15)) {
    case 0: {  // HMV
      I iE, iM, iDim = iSmall(), iReal = iDraw(0, 2) == 0 ? 0x100 : iDraw(0, 1), h = 0;
      Precision(iE, iM);
      call << "HMV(" << iE << "," << iM << "," << iReal << "," << iDim << ")";
      sCall = call.str();
      if (bCheck(hmv_(&iE, &iM, &iReal, &iDim, &h), {}, before)) Keep(h);
      break;
    }
    case 1: {  // HMMS
      I iE, iM, iRows = iSmall() % 5, iReal = iDraw(0, 1), iK = iDraw(0, 2), h = 0;
      Precision(iE, iM);
      call << "HMMS(" << iE << "," << iM << "," << iReal << "," << iRows << "," << iK << ")";
      sCall = call.str();
      if (bCheck(hmms_(&iE, &iM, &iReal, &iRows, &iK, &h), {}, before)) Keep(h);
      break;
    }
    case 2: {  // HAXF
      I iNum = iInteger(), iDen = iInteger(), h = 0;
      call << "HAXF(" << iNum << "," << iDen << ")";
      sCall = call.str();
      if (bCheck(haxf_(&iNum, &iDen, &h), {}, before)) Keep(h);
      break;
    }
    case 3: {  // a floating number from a text, as only a C++ caller can make one
      const std::string s = sText();
      sCall = "number from '" + s + "'";
      try {
        Keep(iHandleOf(ANumber::roMake(s.data(), int(s.size()), *CPoolRef::pCurrent)));
      } catch (const zb::AException&) {
        bBlocksChecked = false;
      }
      break;
    }
    case 4: {  // HUEVT, the text in a buffer of exactly its length
      const std::string s = sText();
      const std::unique_ptr<char[]> pText(new char[s.size()]);
      std::memcpy(pText.get(), s.data(), s.size());
      I i = iSmall(), hV = hPick(bVector);
      call << "HUEVT('" << s << "'," << i << "," << hV << ")";
      sCall = call.str();
      bCheck(huevt_(pText.get(), &i, &hV, s.size()), {hV}, before);
      break;
    }
    case 5: {  // HUEMN
      I hNum = hPick(bNumber), i = iSmall(), j = iSmall(), hM = hPick(bMatrix);
      call << "HUEMN(" << hNum << "," << i << "," << j << "," << hM << ")";
      sCall = call.str();
      bCheck(huemn_(&hNum, &i, &j, &hM), {hNum, hM}, before);
      break;
    }
    case 6: {  // HGVG2
      I hV = hPick(bVector), k = -7;
      call << "HGVG2(" << hV << ")";
      sCall = call.str();
      if (bCheck(hgvg2_(&hV, &k), {hV}, before)) {
        EXPECT_GE(k, 1) << sCall;
      }
      break;
    }
    case 7: {  // HACPYH
      I hSrc = hPick(), hDst = 0;
      call << "HACPYH(" << hSrc << ")";
      sCall = call.str();
      if (bCheck(hacpyh_(&hSrc, &hDst), {hSrc}, before)) Keep(hDst);
      break;
    }
    case 8: {  // HUSHH, the two handles often the same
      I h1 = hPick(), h2 = iDraw(0, 3) == 0 ? h1 : hPick(bContainer);
      call << "HUSHH(" << h1 << "," << h2 << ")";
      sCall = call.str();
      bCheck(hushh_(&h1, &h2), {h1, h2}, before);
      break;
    }
    case 9: {  // HUMHH, the two handles often the same
      static const char* const sides[] = {"R", "L", "R", "L", "R ", "L", "R", "L", "X", "", "r"};
      const std::string sSide = sides[iDraw(0, std::size(sides) - 1)];
      const std::unique_ptr<char[]> pSide(new char[sSide.size()]);
      std::memcpy(pSide.get(), sSide.data(), sSide.size());
      I h1 = hPick(bMatrix), h2 = iDraw(0, 3) == 0 ? h1 : hPick(bContainer);
      call << "HUMHH(" << h1 << "," << h2 << ",'" << sSide << "')";
      sCall = call.str();
      bCheck(humhh_(&h1, &h2, pSide.get(), sSide.size()), {h1, h2}, before);
      break;
    }
    case 10: {  // HUCLU
      I hM = hPick(bMatrix);
      const I hBefore = hM;
      call << "HUCLU(" << hM << ")";
      sCall = call.str();
      bCheck(huclu_(&hM), {hBefore}, before);
      EXPECT_EQ(hM, hBefore) << sCall;
      break;
    }
    case 11:
    case 12: {  // HETNX and HETEV into a text of exactly its length
      const std::size_t unLength = static_cast<std::size_t>(iDraw(0, 40));
      const std::unique_ptr<char[]> pText(new char[unLength]);
      const bool bNumberText = iDraw(0, 1) == 1;
      I h = bNumberText ? hPick(bNumber) : hPick(bVector), i = iSmall(), iWidth = iDraw(-2, 45);
      I a = iDraw(-2, 20), b = iDraw(-2, 30), c = iDraw(-2, 6);
      call << (bNumberText ? "HETNX(" : "HETEV(") << h << "," << i << "," << iWidth << "," << a
           << "," << b << "," << c << "," << unLength << ")";
      sCall = call.str();
      const I iResult = sCall[3] == 'N'
                            ? hetnx_(&h, &iWidth, &a, &b, &c, pText.get(), unLength)
                            : hetev_(&h, &i, &iWidth, &a, &b, &c, pText.get(), unLength);
      bCheck(iResult, {h}, before);
      break;
    }
    case 13: {  // HSDOBJ
      I h = hPick();
      const I hBefore = h;
      call << "HSDOBJ(" << h << ")";
      sCall = call.str();
      const I iResult = hsdobj_(&h);
      if (hBefore == 0) {
        EXPECT_EQ(iResult, 0) << sCall;
      } else if (bCheck(iResult, {hBefore}, before)) {
        EXPECT_EQ(h, 0) << sCall;
        live.erase(std::find(live.begin(), live.end(), hBefore));
        dead.insert(hBefore);
      }
      break;
    }
    default: {  // a square matrix given a dominant diagonal, so that some factorisations succeed
      if (live.empty()) break;
      I hM = live[static_cast<std::size_t>(iDraw(0, int(live.size()) - 1))];
      if (!bIsSquareMatrix(roObjectOf(hM))) break;
      sCall = "filling " + std::to_string(hM);
      bBlocksChecked = false;
      std::vector<I> numbers;
      for (int n = 0; n < 3; ++n) {  // the diagonal's number, then two for the rest
        I iNum = n == 0 ? iDraw(31, 49) : iDraw(-3, 3), iDen = iDraw(1, 4), h = 0;
        ASSERT_EQ(haxf_(&iNum, &iDen, &h), 0);
        numbers.push_back(h);
      }
      for (I i = 1; i <= 5; ++i)
        for (I j = 1; j <= 5; ++j) {
          I hNum = numbers[i == j ? 0 : 1 + (i + j) % 2];
          huemn_(&hNum, &i, &j, &hM);  // an index beyond the matrix fails, as it may
        }
      for (I h : numbers) hsdobj_(&h);
      break;
    }
  }
  // A call that succeeded leaves no temporary behind; a failed one may (its pool mark frees them).
  if (bBlocksChecked) {
    EXPECT_EQ(std::int64_t{unPoolBlocks()} - unBlocksBefore,
              std::int64_t(live.size()) - std::int64_t(unLiveBefore))
        << sCall;
  }
}

TEST_F(RandomCalls, FailCleanlyOrSucceed) {
  const int nSteps = test::nCasesOf(40000, 8000);
  for (int k = 0; k < nSteps && !HasFailure(); ++k) {
    // Every few hundred calls, start again from nothing, so that sizes stay small.
    if (k % 400 == 0) {
      for (I h : live) {
        I hFree = h;
        ASSERT_EQ(hsdobj_(&hFree), 0);
        dead.insert(h);
      }
      live.clear();
    }
    Step();
  }
}

}  // namespace
}  // namespace velmora
