#pragma once
// The 43 operation groups of the element-type objects, in the order of their operations: the one
// table from which the dispatchers, the six Help overloads of every class, the forwarders, the
// swaps of the symmetric groups and the refusals are generated (elements/isotop_dispatch.h).
//
// A group called as A.G(n, B, D) runs B's overload for A's class: B.HelpG(n, A, D). A is the
// receiver (in the two-operand groups the destination), B the operand, D the destination of the
// three-operand groups, in the format of the result type of A and B.
//
// X(ctx, result, group, overload, shape, rule, twin overload, refusal, status text), where ctx
// is whatever the expansion passes through (the pair of classes when overloads are defined).
//   shape    Run2: (n, B)   Elem2: (B)   Run3: (n, B, D)   Elem3: (B, D)
//   rule     Plain        every pair does its own work (or refuses it)
//            Symmetric    the earlier class of the pair does the work, the later one swaps
//            ConjB        forwards to the twin when B (the overload's class) is real
//            ConjA        forwards to the twin when A (the parameter class) is real
//            ConjEqualAN  forwards to the twin when A or B is real
//            ConjEqualAA  the same, and symmetric between two complex classes
//   refusal  None
//            ComplexIntoReal  B complex and A real: 301
//            ComplexSource    B complex, any A: 301
//            ImaginaryOfReal  A real: 302; A and B complex: 301
//            ComplexParts     A or B complex: 301
//   status text: the operation text that containers pass to their status check, or nullptr.
#include <string_view>

#include "runtime/types.h"

// clang-format off
#define VELMORA_ISOTOP_GROUPS(X, ctx) \
  X(ctx, bool, bIsEqualAN,             bHelpIsEqualAN,             Run2,  Plain,       bHelpIsEqualAN,         None,            nullptr) \
  X(ctx, bool, bIsEqualAA,             bHelpIsEqualAA,             Run2,  Symmetric,   bHelpIsEqualAA,         None,            nullptr) \
  X(ctx, bool, bConjIsEqualAN,         bHelpConjIsEqualAN,         Run2,  ConjEqualAN, bHelpIsEqualAN,         None,            nullptr) \
  X(ctx, bool, bConjIsEqualAA,         bHelpConjIsEqualAA,         Run2,  ConjEqualAA, bHelpIsEqualAA,         None,            nullptr) \
  X(ctx, void, AssignNN,               HelpAssignNN,               Elem2, Plain,       HelpAssignNN,           ComplexIntoReal, nullptr) \
  X(ctx, void, UpdateReNN,             HelpUpdateReNN,             Elem2, Plain,       HelpUpdateReNN,         ComplexSource,   nullptr) \
  X(ctx, void, UpdateImNN,             HelpUpdateImNN,             Elem2, Plain,       HelpUpdateImNN,         ImaginaryOfReal, nullptr) \
  X(ctx, void, UpdateAN,               HelpUpdateAN,               Run2,  Plain,       HelpUpdateAN,           ComplexIntoReal, "Update(SAtom&,SNuclon&)") \
  X(ctx, void, UpdateAA,               HelpUpdateAA,               Run2,  Plain,       HelpUpdateAA,           ComplexIntoReal, "Update(SAtom&,SAtom&)") \
  X(ctx, void, ConjUpdateAN,           HelpConjUpdateAN,           Run2,  ConjB,       HelpUpdateAN,           ComplexIntoReal, "ConjUpdate(SAtom&,SNuclon&)") \
  X(ctx, void, ConjUpdateAA,           HelpConjUpdateAA,           Run2,  ConjB,       HelpUpdateAA,           ComplexIntoReal, "ConjUpdate(SAtom&,SAtom&)") \
  X(ctx, void, AddUpdateAN,            HelpAddUpdateAN,            Run2,  Plain,       HelpAddUpdateAN,        ComplexIntoReal, nullptr) \
  X(ctx, void, AddUpdateAA,            HelpAddUpdateAA,            Run2,  Plain,       HelpAddUpdateAA,        ComplexIntoReal, "AddUpdate(SAtom&,SAtom&)") \
  X(ctx, void, ConjAddUpdateAA,        HelpConjAddUpdateAA,        Run2,  ConjB,       HelpAddUpdateAA,        ComplexIntoReal, "ConjAddUpdate(SAtom&,SAtom&)") \
  X(ctx, void, SubtrUpdateAN,          HelpSubtrUpdateAN,          Run2,  Plain,       HelpSubtrUpdateAN,      ComplexIntoReal, "SubtrUpdate(SAtom&,SNuclon&)") \
  X(ctx, void, SubtrRevUpdateAN,       HelpSubtrRevUpdateAN,       Run2,  Plain,       HelpSubtrRevUpdateAN,   ComplexIntoReal, nullptr) \
  X(ctx, void, SubtrUpdateAA,          HelpSubtrUpdateAA,          Run2,  Plain,       HelpSubtrUpdateAA,      ComplexIntoReal, "SubtrUpdate(SAtom&,SAtom&)") \
  X(ctx, void, ConjSubtrUpdateAA,      HelpConjSubtrUpdateAA,      Run2,  ConjB,       HelpSubtrUpdateAA,      ComplexIntoReal, "ConjSubtrUpdate(SAtom&,SAtom&)") \
  X(ctx, void, MultUpdateAN,           HelpMultUpdateAN,           Run2,  Plain,       HelpMultUpdateAN,       ComplexIntoReal, "MultUpdate(SAtom&,SNuclon&)") \
  X(ctx, void, MultUpdateAA,           HelpMultUpdateAA,           Run2,  Plain,       HelpMultUpdateAA,       ComplexIntoReal, nullptr) \
  X(ctx, void, DivUpdateAN,            HelpDivUpdateAN,            Run2,  Plain,       HelpDivUpdateAN,        ComplexIntoReal, "DivUpdate(SAtom&,SNuclon&)") \
  X(ctx, void, DivRevUpdateAN,         HelpDivRevUpdateAN,         Run2,  Plain,       HelpDivRevUpdateAN,     ComplexIntoReal, nullptr) \
  X(ctx, void, DivUpdateAA,            HelpDivUpdateAA,            Run2,  Plain,       HelpDivUpdateAA,        ComplexIntoReal, nullptr) \
  X(ctx, void, ComplexAssignNNN,       HelpComplexAssignNNN,       Elem3, Plain,       HelpComplexAssignNNN,   ComplexParts,    nullptr) \
  X(ctx, void, ComplexAssignAAA,       HelpComplexAssignAAA,       Run3,  Plain,       HelpComplexAssignAAA,   ComplexParts,    nullptr) \
  X(ctx, void, AddAssignANA,           HelpAddAssignANA,           Run3,  Plain,       HelpAddAssignANA,       None,            "AddAssign(SAtom&,SNuclon&,SAtom&)") \
  X(ctx, void, AddAssignAAA,           HelpAddAssignAAA,           Run3,  Symmetric,   HelpAddAssignAAA,       None,            nullptr) \
  X(ctx, void, SubtrAssignAAN,         HelpSubtrAssignAAN,         Run3,  Plain,       HelpSubtrAssignAAN,     None,            nullptr) \
  X(ctx, void, SubtrAssignANA,         HelpSubtrAssignANA,         Run3,  Plain,       HelpSubtrAssignANA,     None,            nullptr) \
  X(ctx, void, SubtrAssignAAA,         HelpSubtrAssignAAA,         Run3,  Plain,       HelpSubtrAssignAAA,     None,            nullptr) \
  X(ctx, void, MultAssignANA,          HelpMultAssignANA,          Run3,  Plain,       HelpMultAssignANA,      None,            nullptr) \
  X(ctx, void, MultAssignAAA,          HelpMultAssignAAA,          Run3,  Symmetric,   HelpMultAssignAAA,      None,            nullptr) \
  X(ctx, void, DivAssignAAN,           HelpDivAssignAAN,           Run3,  Plain,       HelpDivAssignAAN,       None,            nullptr) \
  X(ctx, void, DivAssignANA,           HelpDivAssignANA,           Run3,  Plain,       HelpDivAssignANA,       None,            nullptr) \
  X(ctx, void, DivAssignAAA,           HelpDivAssignAAA,           Run3,  Plain,       HelpDivAssignAAA,       None,            nullptr) \
  X(ctx, void, MultAddUpdateAAN,       HelpMultAddUpdateAAN,       Run3,  Plain,       HelpMultAddUpdateAAN,   None,            "MultAddUpdate(SAtom&,SAtom&,SNuclon&)") \
  X(ctx, void, MultAddUpdateNAA,       HelpMultAddUpdateNAA,       Run3,  Symmetric,   HelpMultAddUpdateNAA,   None,            "MultAddUpdate(SNuclon&,SAtom&,SAtom&)") \
  X(ctx, void, MultSubtrUpdateAAN,     HelpMultSubtrUpdateAAN,     Run3,  Plain,       HelpMultSubtrUpdateAAN, None,            "MultSubtrUpdate(SAtom&,SAtom&,SNuclon&)") \
  X(ctx, void, MultSubtrUpdateNAA,     HelpMultSubtrUpdateNAA,     Run3,  Symmetric,   HelpMultSubtrUpdateNAA, None,            "MultSubtrUpdate(SNuclon&,SAtom&,SAtom&)") \
  X(ctx, void, ConjMultAddUpdateAAN,   HelpConjMultAddUpdateAAN,   Run3,  ConjA,       HelpMultAddUpdateAAN,   None,            nullptr) \
  X(ctx, void, ConjMultAddUpdateNAA,   HelpConjMultAddUpdateNAA,   Run3,  ConjA,       HelpMultAddUpdateNAA,   None,            "ConjMultAddUpdate(SNuclon&,SAtom&,SAtom&)") \
  X(ctx, void, ConjMultSubtrUpdateAAN, HelpConjMultSubtrUpdateAAN, Run3,  ConjA,       HelpMultSubtrUpdateAAN, None,            nullptr) \
  X(ctx, void, ConjMultSubtrUpdateNAA, HelpConjMultSubtrUpdateNAA, Run3,  ConjA,       HelpMultSubtrUpdateNAA, None,            "ConjMultSubtrUpdate(SNuclon&,SAtom&,SAtom&)")
// clang-format on

// Parameter lists and arguments of the four shapes: the dispatcher's (on A), the overload's (on
// B, for A's class), and the overload's arguments as a swap or a forwarder passes them on.
#define VELMORA_ISOTOP_DISPATCH_PARAMS_Run2 (ulong in_unCount, AIsotop& io_rB)
#define VELMORA_ISOTOP_DISPATCH_PARAMS_Elem2 (AIsotop& io_rB)
#define VELMORA_ISOTOP_DISPATCH_PARAMS_Run3 (ulong in_unCount, AIsotop& io_rB, AIsotop& io_rD)
#define VELMORA_ISOTOP_DISPATCH_PARAMS_Elem3 (AIsotop& io_rB, AIsotop& io_rD)
#define VELMORA_ISOTOP_DISPATCH_ARGS_Run2 (in_unCount, *this)
#define VELMORA_ISOTOP_DISPATCH_ARGS_Elem2 (*this)
#define VELMORA_ISOTOP_DISPATCH_ARGS_Run3 (in_unCount, *this, io_rD)
#define VELMORA_ISOTOP_DISPATCH_ARGS_Elem3 (*this, io_rD)
#define VELMORA_ISOTOP_HELP_PARAMS_Run2(cls) (ulong in_unCount, cls& io_rA)
#define VELMORA_ISOTOP_HELP_PARAMS_Elem2(cls) (cls& io_rA)
#define VELMORA_ISOTOP_HELP_PARAMS_Run3(cls) (ulong in_unCount, cls& io_rA, AIsotop& io_rD)
#define VELMORA_ISOTOP_HELP_PARAMS_Elem3(cls) (cls& io_rA, AIsotop& io_rD)
#define VELMORA_ISOTOP_HELP_ARGS_Run2 in_unCount, io_rA
#define VELMORA_ISOTOP_HELP_ARGS_Elem2 io_rA
#define VELMORA_ISOTOP_HELP_ARGS_Run3 in_unCount, io_rA, io_rD
#define VELMORA_ISOTOP_HELP_ARGS_Elem3 io_rA, io_rD
#define VELMORA_ISOTOP_SWAPPED_ARGS_Run2 (in_unCount, *this)
#define VELMORA_ISOTOP_SWAPPED_ARGS_Elem2 (*this)
#define VELMORA_ISOTOP_SWAPPED_ARGS_Run3 (in_unCount, *this, io_rD)
#define VELMORA_ISOTOP_SWAPPED_ARGS_Elem3 (*this, io_rD)

namespace velmora {

enum class EIsotopGroup : int {
#define VELMORA_ISOTOP_GROUP_ENUM(ctx, result, group, help, shape, rule, twin, refusal, text) group,
  VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_GROUP_ENUM, _)
#undef VELMORA_ISOTOP_GROUP_ENUM
};

enum class EIsotopRule : int { Plain, Symmetric, ConjB, ConjA, ConjEqualAN, ConjEqualAA };
enum class EIsotopRefusal : int { None, ComplexIntoReal, ComplexSource, ImaginaryOfReal, ComplexParts };

// The result of a group's operations.
template <EIsotopGroup G>
struct TIsotopResult;
#define VELMORA_ISOTOP_GROUP_RESULT(ctx, result, group, help, shape, rule, twin, refusal, text) \
  template <>                                                                                  \
  struct TIsotopResult<EIsotopGroup::group> {                                                  \
    using Type = result;                                                                       \
  };
VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_GROUP_RESULT, _)
#undef VELMORA_ISOTOP_GROUP_RESULT

struct SIsotopGroup {
  const char* zName;
  // The overload's piece of a location text: "::HelpAssignNN(".
  const char* zHelpPiece;
  EIsotopRule eRule;
  EIsotopGroup eTwin;
  EIsotopRefusal eRefusal;
  const char* zStatusText;
};

namespace isotop_detail {
inline constexpr std::string_view aHelpNames[] = {
#define VELMORA_ISOTOP_HELP_NAME(ctx, result, group, help, shape, rule, twin, refusal, text) #help,
    VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_HELP_NAME, _)
#undef VELMORA_ISOTOP_HELP_NAME
};
constexpr EIsotopGroup eGroupOfHelp(std::string_view in_sHelp) {
  int i = 0;
  while (aHelpNames[i] != in_sHelp) ++i;
  return static_cast<EIsotopGroup>(i);
}
}  // namespace isotop_detail

inline constexpr SIsotopGroup aIsotopGroups[] = {
#define VELMORA_ISOTOP_GROUP_ROW(ctx, result, group, help, shape, rule, twin, refusal, text)           \
  {#group, "::" #help "(", EIsotopRule::rule, isotop_detail::eGroupOfHelp(#twin),              \
   EIsotopRefusal::refusal, text},
    VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_GROUP_ROW, _)
#undef VELMORA_ISOTOP_GROUP_ROW
};
inline constexpr int kIsotopGroupCount = static_cast<int>(sizeof(aIsotopGroups) / sizeof(aIsotopGroups[0]));

constexpr const SIsotopGroup& rIsotopGroup(EIsotopGroup in_eGroup) {
  return aIsotopGroups[static_cast<int>(in_eGroup)];
}

}  // namespace velmora
