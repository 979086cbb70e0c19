// Every operation group with every pair of element types: the overload each call reaches
// (forwarders, symmetric swaps), the refusals with their codes and texts and untouched operands,
// and the same outcome as calling the reached overload itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "elements/isotop.h"
#include "elements/isotop_groups.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"

namespace velmora {
namespace {

// Checks dispatch over pairs of element-type objects against a model written out by hand. From the
// group table, sReached and iRefusal work out which overload, or which error code, a call must end
// in, while aCalls supplies the real calls as function pointers. CGroupCall builds the operands on
// fresh storage, runs one such call and returns an SOutcome. The pair test runs the dispatcher,
// runs the predicted overload on an identical setup, and compares the two outcomes whole. Because
// the multi-precision instances are shared and can be laid out anew, each setup restores their
// layout and works on copies.
constexpr ulong kN = 3;

// The groups as the element layer's contract gives them, in their order: the dispatch rule
// (P plain, S symmetric, B forwards when B is real, A when A is real, E when either is real,
// e the same and symmetric between complex classes), the twin, and the refused pairs.
enum ERefused { kNone, kBComplexAReal, kBComplex, kImOfReal, kAnyComplex };
// zTwin is the group a forwarding rule leads to and is null in the P and S rows. Each twin named
// here has rule P or S itself, so a call is forwarded at most once.
struct SGroupRow {
  const char* zName;
  char cRule;
  const char* zTwin;
  ERefused eRefused;
};
const SGroupRow aGroupRows[] = {
    {"bIsEqualAN", 'P', nullptr, kNone},
    {"bIsEqualAA", 'S', nullptr, kNone},
    {"bConjIsEqualAN", 'E', "bIsEqualAN", kNone},
    {"bConjIsEqualAA", 'e', "bIsEqualAA", kNone},
    {"AssignNN", 'P', nullptr, kBComplexAReal},
    {"UpdateReNN", 'P', nullptr, kBComplex},
    {"UpdateImNN", 'P', nullptr, kImOfReal},
    {"UpdateAN", 'P', nullptr, kBComplexAReal},
    {"UpdateAA", 'P', nullptr, kBComplexAReal},
    {"ConjUpdateAN", 'B', "UpdateAN", kBComplexAReal},
    {"ConjUpdateAA", 'B', "UpdateAA", kBComplexAReal},
    {"AddUpdateAN", 'P', nullptr, kBComplexAReal},
    {"AddUpdateAA", 'P', nullptr, kBComplexAReal},
    {"ConjAddUpdateAA", 'B', "AddUpdateAA", kBComplexAReal},
    {"SubtrUpdateAN", 'P', nullptr, kBComplexAReal},
    {"SubtrRevUpdateAN", 'P', nullptr, kBComplexAReal},
    {"SubtrUpdateAA", 'P', nullptr, kBComplexAReal},
    {"ConjSubtrUpdateAA", 'B', "SubtrUpdateAA", kBComplexAReal},
    {"MultUpdateAN", 'P', nullptr, kBComplexAReal},
    {"MultUpdateAA", 'P', nullptr, kBComplexAReal},
    {"DivUpdateAN", 'P', nullptr, kBComplexAReal},
    {"DivRevUpdateAN", 'P', nullptr, kBComplexAReal},
    {"DivUpdateAA", 'P', nullptr, kBComplexAReal},
    {"ComplexAssignNNN", 'P', nullptr, kAnyComplex},
    {"ComplexAssignAAA", 'P', nullptr, kAnyComplex},
    {"AddAssignANA", 'P', nullptr, kNone},
    {"AddAssignAAA", 'S', nullptr, kNone},
    {"SubtrAssignAAN", 'P', nullptr, kNone},
    {"SubtrAssignANA", 'P', nullptr, kNone},
    {"SubtrAssignAAA", 'P', nullptr, kNone},
    {"MultAssignANA", 'P', nullptr, kNone},
    {"MultAssignAAA", 'S', nullptr, kNone},
    {"DivAssignAAN", 'P', nullptr, kNone},
    {"DivAssignANA", 'P', nullptr, kNone},
    {"DivAssignAAA", 'P', nullptr, kNone},
    {"MultAddUpdateAAN", 'P', nullptr, kNone},
    {"MultAddUpdateNAA", 'S', nullptr, kNone},
    {"MultSubtrUpdateAAN", 'P', nullptr, kNone},
    {"MultSubtrUpdateNAA", 'S', nullptr, kNone},
    {"ConjMultAddUpdateAAN", 'A', "MultAddUpdateAAN", kNone},
    {"ConjMultAddUpdateNAA", 'A', "MultAddUpdateNAA", kNone},
    {"ConjMultSubtrUpdateAAN", 'A', "MultSubtrUpdateAAN", kNone},
    {"ConjMultSubtrUpdateNAA", 'A', "MultSubtrUpdateNAA", kNone},
};

// An unknown name records a test failure and yields the first row, since some reference has to be
// returned and the test carries on.
const SGroupRow& rRow(const std::string& in_sName) {
  for (const SGroupRow& row : aGroupRows)
    if (in_sName == row.zName) return row;
  ADD_FAILURE() << in_sName;
  return aGroupRows[0];
}

// The classes in the order of element types of the symmetric groups.
const char* const aOrder[] = {"CIsotopReal4", "CIsotopCompl4", "CIsotopReal8",
                              "CIsotopCompl8", "CIsotopRealX", "CIsotopComplX"};
// These indices interleave real and complex and are not the codes rInstance takes: CIsotopCompl4
// is 1 here and 3 there. An unknown class gives -1.
int iOrder(const std::string& in_sClass) {
  for (int i = 0; i < 6; ++i)
    if (in_sClass == aOrder[i]) return i;
  return -1;
}
bool bReal(const std::string& in_sClass) { return in_sClass.find("Real") != std::string::npos; }

// The overload a call A.G(B) reaches: group, class of B (the overload's), class of A.
struct SReached {
  std::string sGroup, sB, sA;
  // True when the overload's B is the call's A, so a direct call must hand the operands over the
  // other way round.
  bool bSwapped = false;
};
// Follows the rules recursively. For bConjIsEqualAA with A CIsotopCompl4 and B CIsotopReal8, the
// real B forwards to bIsEqualAA; there B has order 2 and A order 1, so the pair is exchanged and
// the result is bIsEqualAA on CIsotopCompl4 for CIsotopReal8, swapped.
SReached sReached(const std::string& in_sGroup, const std::string& in_sB, const std::string& in_sA) {
  const SGroupRow& row = rRow(in_sGroup);
  const bool bForward = (row.cRule == 'B' && bReal(in_sB)) || (row.cRule == 'A' && bReal(in_sA)) ||
                        ((row.cRule == 'E' || row.cRule == 'e') && (bReal(in_sA) || bReal(in_sB)));
  // Forwarding is settled before swapping, because the twin's rule decides whether the pair is
  // exchanged at all: bConjIsEqualAN leads to a P group and keeps its order.
  if (bForward) return sReached(row.zTwin, in_sB, in_sA);
  // The comparison is strict, so equal classes stay as they are and an exchanged pair cannot be
  // exchanged back, which ends the recursion.
  if ((row.cRule == 'S' || row.cRule == 'e') && iOrder(in_sB) > iOrder(in_sA)) {
    SReached s = sReached(in_sGroup, in_sA, in_sB);
    s.bSwapped = !s.bSwapped;
    return s;
  }
  return {in_sGroup, in_sB, in_sA};
}

// Gives the expected error code, or 0 for a pair that is carried out. It looks at the group as
// called, before any forwarding; the B groups forward for a real B and refuse only a complex one,
// so the two never meet.
int iRefusal(const std::string& in_sGroup, const std::string& in_sB, const std::string& in_sA) {
  const bool bAReal = bReal(in_sA), bBReal = bReal(in_sB);
  switch (rRow(in_sGroup).eRefused) {
    case kBComplexAReal: return !bBReal && bAReal ? 301 : 0;
    case kBComplex: return bBReal ? 0 : 301;
    // A real A is tested first, so a real A with a complex B gives 302 and not 301. Only a complex
    // A with a real B passes.
    case kImOfReal: return bAReal ? 302 : !bBReal ? 301 : 0;
    case kAnyComplex: return bAReal && bBReal ? 0 : 301;
    default: return 0;
  }
}

// The leading b of the groups that return a truth value stays in front: bIsEqualAN becomes
// bHelpIsEqualAN, UpdateAN becomes HelpUpdateAN.
std::string sHelpName(const std::string& in_sGroup) {
  return in_sGroup[0] == 'b' ? "bHelp" + in_sGroup.substr(1) : "Help" + in_sGroup;
}

// One run per object: storage for kN elements of any class, filled with a class's values.
struct SRunStore {
  // Larger than any run here needs: three complex multi-precision elements of layout {1, 2} take 3
  // * 6 = 18 words. The words behind the run are compared too, so a write past its end shows up.
  alignas(16) ulong aWords[64];
};

// The seed sets the runs apart: singles start at 8.25, 15.25 and 22.25 for seeds 1, 2 and 3. The
// floating values are nonzero, so they can serve as divisors, and short enough in binary to be
// held exactly.
void Fill(const AIsotop& in_rType, SRunStore& out_r, int in_iSeed) {
  std::memset(out_r.aWords, 0, sizeof out_r.aWords);
  switch (in_rType.unElementType()) {
    case kElementReal4:
    case kElementCompl4: {
      auto* p = reinterpret_cast<float*>(out_r.aWords);
      for (int i = 0; i < 64; ++i) p[i] = 1.25f + static_cast<float>(i + 7 * in_iSeed);
      break;
    }
    case kElementReal8:
    case kElementCompl8: {
      auto* p = reinterpret_cast<double*>(out_r.aWords);
      for (int i = 0; i < 32; ++i) p[i] = 2.5 + i + 5 * in_iSeed;
      break;
    }
    default:  // layout {1, 2}: 2^1 * (0.75 + ...)
      // Writes 21 triples, up to word 62; word 63 keeps the zero from memset. A complex element
      // takes two triples in a row.
      for (int i = 0; i + 3 <= 64; i += 3) {
        out_r.aWords[i] = 0x80000002u;
        out_r.aWords[i + 1] = 0x60000000u + static_cast<ulong>(i + in_iSeed);
        out_r.aWords[i + 2] = 0x100u * static_cast<ulong>(in_iSeed);
      }
  }
}

// Codes 0 to 2 are the real classes and 3 to 5 the complex ones. Both layouts are set on each call
// because deriving a wider or result type can change the shared instances, and Fill counts on {1,
// 2}.
AIsotop& rInstance(int in_iCode) {
  theIsotopRealX.SetLayout(1, 2);
  theIsotopComplX.SetLayout(1, 2);
  switch (in_iCode) {
    case 0: return theIsotopReal4;
    case 1: return theIsotopReal8;
    case 2: return theIsotopRealX;
    case 3: return theIsotopCompl4;
    case 4: return theIsotopCompl8;
    default: return theIsotopComplX;
  }
}

// What a call did: the truth value (or -1), the exception, every operand's words after it.
struct SOutcome {
  // The defaults stand for a call that returns nothing and throws nothing. The defaulted
  // comparison covers all fields, so equal outcomes also mean equal operand words.
  int iResult = -1;
  int iCode = 0;
  std::string sText;
  std::vector<ulong> a, b, d;
  bool operator==(const SOutcome&) const = default;
};

// Tells void calls from truth-valued ones at compile time, since a void result could not be
// converted. The message text is read in the handler, before another call can rewind the stream.
// Exceptions of other types pass through and fail the test.
template <class F>
SOutcome sOutcome(F&& in_f) {
  SOutcome o;
  try {
    if constexpr (std::is_void_v<decltype(in_f())>)
      in_f();
    else
      o.iResult = in_f() ? 1 : 0;
  } catch (const zb::AException& e) {
    o.iCode = e.iCode();
    o.sText = zMessageText();
  }
  return o;
}

// Turns the runtime element type back into a static class, so that the compiler can choose the
// Help overload by A's class. The casts hold only while unElementType matches the real class, and
// in_f must return the same type for each class.
template <class F>
decltype(auto) WithClass(AIsotop& io_r, F&& in_f) {
  switch (io_r.unElementType()) {
    case kElementReal4: return in_f(static_cast<CIsotopReal4&>(io_r));
    case kElementReal8: return in_f(static_cast<CIsotopReal8&>(io_r));
    case kElementRealX: return in_f(static_cast<CIsotopRealX&>(io_r));
    case kElementCompl4: return in_f(static_cast<CIsotopCompl4&>(io_r));
    case kElementCompl8: return in_f(static_cast<CIsotopCompl8&>(io_r));
    default: return in_f(static_cast<CIsotopComplX&>(io_r));
  }
}

// Each group's call through its dispatcher (on A) and through an overload (on B, for A's class).
#define T_CALL_Run2(obj, op, other, d) ((void)d, obj.op(kN, other))
// Run shapes pass kN as the count, Elem shapes pass none. The shapes ending in 3 hand d on as the
// destination; those ending in 2 only mention it to keep it from being an unused parameter.
#define T_CALL_Elem2(obj, op, other, d) ((void)d, obj.op(other))
#define T_CALL_Run3(obj, op, other, d) obj.op(kN, other, d)
#define T_CALL_Elem3(obj, op, other, d) obj.op(other, d)
// pOverload takes b before a, because the Help method is called on B and receives A.
struct SGroupCalls {
  const char* zName;
  SOutcome (*pDispatch)(AIsotop& a, AIsotop& b, AIsotop& d);
  SOutcome (*pOverload)(AIsotop& b, AIsotop& a, AIsotop& d);
};
// Builds one table entry from a line of the group list; the shape argument picks the T_CALL_ macro
// by token pasting. The lambdas capture nothing at their outer level, so they convert to plain
// function pointers.
#define T_GROUP_CALLS(ctx, result, group, help, shape, rule, twin, refusal, text)                  \
  {#group,                                                                                         \
   [](AIsotop& a, AIsotop& b, AIsotop& d) { return sOutcome([&] { return T_CALL_##shape(a, group, b, d); }); }, \
   [](AIsotop& b, AIsotop& a, AIsotop& d) {                                                       \
     return sOutcome([&] { return WithClass(a, [&](auto& ca) { return T_CALL_##shape(b, help, ca, d); }); }); \
   }},
const SGroupCalls aCalls[] = {VELMORA_ISOTOP_GROUPS(T_GROUP_CALLS, _)};

const SGroupCalls& rCalls(const std::string& in_sGroup) {
  for (const SGroupCalls& c : aCalls)
    if (in_sGroup == c.zName) return c;
  ADD_FAILURE() << in_sGroup;
  return aCalls[0];
}

// A, B and D aimed at fresh runs; D of the result type (complex for the assemblies).
class CGroupCall {
 public:
  // bSwapped: A and B take each other's values, for the other side of a symmetric pair.
  CGroupCall(const std::string& in_sGroup, int in_iA, int in_iB, bool in_bSwapped = false)
      : a(rInstance(in_iA)), b(rInstance(in_iB)), d(a->roGetResultIsotop(*b)) {
    // The assemblies take real parts, for which the result type would be real as well, so D is
    // switched to the complex partner before it is filled and aimed.
    if (in_sGroup.rfind("ComplexAssign", 0) == 0) d.Assign(d->roGetComplexIsotop());
    // Seeds follow the operand and not its position: in a swapped setup A gets seed 2, the values
    // B has in the unswapped one.
    Fill(*a, storeA, in_bSwapped ? 2 : 1);
    Fill(*b, storeB, in_bSwapped ? 1 : 2);
    Fill(*d, storeD, 3);
    a->roSetAtom(storeA.aWords, 1, 0);
    b->roSetAtom(storeB.aWords, 1, 0);
    d->roSetAtom(storeD.aWords, 1, 0);
  }

  template <class F>
  SOutcome sRun(F&& in_f) {
    // Without the rewind, sText could still hold the text of an earlier call.
    RewindMessageStream();
    SOutcome o = in_f(*a, *b, *d);
    o.a.assign(std::begin(storeA.aWords), std::end(storeA.aWords));
    o.b.assign(std::begin(storeB.aWords), std::end(storeB.aWords));
    o.d.assign(std::begin(storeD.aWords), std::end(storeD.aWords));
    return o;
  }
  std::vector<ulong> Words(const SRunStore& in_r) const {
    return {std::begin(in_r.aWords), std::end(in_r.aWords)};
  }

  // Declaration order matters: d is initialized from a and b, so both must come before it.
  CIsotopCopy a, b, d;
  SRunStore storeA, storeB, storeD;
};

TEST(IsotopGroups, TableHasTheGroupsInTheirOrder) {
  // An assertion that stops the test, since the loop below indexes both tables up to 43.
  ASSERT_EQ(kIsotopGroupCount, 43);
  for (int i = 0; i < 43; ++i) {
    EXPECT_STREQ(aIsotopGroups[i].zName, aGroupRows[i].zName);
    EXPECT_EQ(std::string(aIsotopGroups[i].zHelpPiece), "::" + sHelpName(aGroupRows[i].zName) + "(");
  }
  EXPECT_STREQ(rIsotopGroup(EIsotopGroup::UpdateAN).zStatusText, "Update(SAtom&,SNuclon&)");
  EXPECT_STREQ(rIsotopGroup(EIsotopGroup::MultSubtrUpdateNAA).zStatusText,
               "MultSubtrUpdate(SNuclon&,SAtom&,SAtom&)");
  EXPECT_EQ(rIsotopGroup(EIsotopGroup::DivRevUpdateAN).zStatusText, nullptr);
}

TEST(IsotopGroups, EveryPairReachesItsOverload) {
  // Clears flags left by earlier tests, which would otherwise fail the status check at the end.
  uiClearFpStatus();
  int iCalls = 0;
  for (const SGroupRow& row : aGroupRows) {
    for (int iA = 0; iA < 6; ++iA) {
      for (int iB = 0; iB < 6; ++iB) {
        CGroupCall call(row.zName, iA, iB);
        const std::string sA = call.a->zClassName(), sB = call.b->zClassName();
        const std::string sWhere = std::string(row.zName) + " A " + sA + " B " + sB;
        const SReached reached = sReached(row.zName, sB, sA);
        const int iRefused = iRefusal(row.zName, sB, sA);
        // The snapshots have to be taken before the call, as it works directly on this storage.
        const std::vector<ulong> a0 = call.Words(call.storeA), b0 = call.Words(call.storeB),
                                 d0 = call.Words(call.storeD);
        const SOutcome got = call.sRun(rCalls(row.zName).pDispatch);
        ++iCalls;
        if (iRefused != 0) {
          // The refusing overload is the pair's own: refusals are never forwarded or swapped.
          EXPECT_EQ(got.iCode, iRefused) << sWhere;
          EXPECT_EQ(got.sText, sB + "::" + sHelpName(row.zName) + "(" + sA + "&)") << sWhere;
          EXPECT_TRUE(got.a == a0 && got.b == b0 && got.d == d0) << sWhere;
          continue;
        }
        EXPECT_EQ(got.iCode, 0) << sWhere << " " << got.sText;
        // The same outcome as the reached overload called directly, on the same fresh runs.
        CGroupCall direct(row.zName, iA, iB);
        const SGroupCalls& reachedCalls = rCalls(reached.sGroup);
        const SOutcome want = direct.sRun([&](AIsotop& a, AIsotop& b, AIsotop& d) {
          // When swapped, A goes in as the overload's B. For AddAssignAAA with A CIsotopReal4 and
          // B CIsotopReal8 this calls HelpAddAssignAAA on A with B as its argument.
          return reached.bSwapped ? reachedCalls.pOverload(a, b, d) : reachedCalls.pOverload(b, a, d);
        });
        EXPECT_TRUE(got == want) << sWhere << ": " << got.sText << " / " << want.sText;
        // Symmetric pairs: the same both ways.
        if (row.cRule == 'S' || (row.cRule == 'e' && !bReal(sA) && !bReal(sB))) {
          CGroupCall swapped(row.zName, iB, iA, true);
          const SOutcome other = swapped.sRun(rCalls(row.zName).pDispatch);
          EXPECT_EQ(other.iCode, got.iCode) << sWhere;
          EXPECT_EQ(other.sText, got.sText) << sWhere;
          EXPECT_EQ(other.iResult, got.iResult) << sWhere;
          // The a and b words are left out, since the operands have changed places; D must agree
          // bit for bit.
          EXPECT_EQ(other.d, got.d) << sWhere;
        }
        // Forwarders: the same as the twin group through its own dispatcher.
        if (reached.sGroup != row.zName && row.zTwin != nullptr) {
          // Built with the original group name, so that D has the same type as in the forwarded
          // call.
          CGroupCall twin(row.zName, iA, iB);
          EXPECT_TRUE(twin.sRun(rCalls(row.zTwin).pDispatch) == got) << sWhere;
        }
      }
    }
  }
  // Counts dispatcher calls, refused ones included: 43 groups times 6 * 6 pairs, 1548 in all.
  EXPECT_EQ(iCalls, 43 * 36);
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 0);
}

// The texts as the layer's contract spells them.
TEST(IsotopGroups, RefusalTextsNameTheRefusingOverload) {
  struct Row {
    const char* zGroup;
    int iA, iB;
    int iCode;
    const char* zText;
  };
  // Indices are rInstance codes, and the text names B's class first: codes 0 and 3 mean a call on
  // CIsotopReal4 that CIsotopCompl4 refuses. The row with codes 1 and 5 has a complex B as well,
  // yet 302 wins because A is real.
  const Row rows[] = {
      {"AssignNN", 0, 3, 301, "CIsotopCompl4::HelpAssignNN(CIsotopReal4&)"},
      {"UpdateImNN", 0, 0, 302, "CIsotopReal4::HelpUpdateImNN(CIsotopReal4&)"},
      {"UpdateImNN", 1, 5, 302, "CIsotopComplX::HelpUpdateImNN(CIsotopReal8&)"},
      {"UpdateImNN", 5, 3, 301, "CIsotopCompl4::HelpUpdateImNN(CIsotopComplX&)"},
      {"UpdateAA", 0, 3, 301, "CIsotopCompl4::HelpUpdateAA(CIsotopReal4&)"},
      {"ComplexAssignNNN", 2, 4, 301, "CIsotopCompl8::HelpComplexAssignNNN(CIsotopRealX&)"},
      {"UpdateReNN", 4, 5, 301, "CIsotopComplX::HelpUpdateReNN(CIsotopCompl8&)"},
  };
  for (const Row& row : rows) {
    CGroupCall call(row.zGroup, row.iA, row.iB);
    const SOutcome o = call.sRun(rCalls(row.zGroup).pDispatch);
    EXPECT_EQ(o.iCode, row.iCode) << row.zText;
    EXPECT_EQ(o.sText, row.zText);
  }
}

}  // namespace
}  // namespace velmora
