#pragma once
// The work of one group for one pair of element types: TIsotopKernel<group, class of B, class of
// A>. The primary template is no kernel; a precision pair's block
// (elements/kernels/isotop_block_*.cpp) specialises it for its pairs, usually by deriving from one
// of the loop shapes over element traits. An overload that does its own work does not compile
// without one.
//
// A built kernel derives from SIsotopBuilt and has a static Run whose parameters follow the
// group's shape, B first: Run2 (B&, ulong n, A&), Elem2 (B&, A&), Run3 (B&, ulong n, A&, D&),
// Elem3 (B&, A&, D&), with D the class of TIsotopDest. It returns the group's result.
#include "elements/isotop.h"
#include "elements/isotop_groups.h"

namespace velmora {

template <EIsotopGroup G, class B, class A>
struct TIsotopKernel {
  static constexpr bool bBuilt = false;
};

struct SIsotopBuilt {
  static constexpr bool bBuilt = true;
};

// Precision (0 single, 1 double, 2 multi), kind and the order of element types of the symmetric
// groups (single real < single complex < double real < ... < multi-precision complex).
constexpr ulong unIsotopPrecision(ulong in_unCode) { return in_unCode % 3; }
constexpr bool bIsotopComplex(ulong in_unCode) { return in_unCode >= 3; }
constexpr ulong unIsotopOrder(ulong in_unCode) {
  return 2 * unIsotopPrecision(in_unCode) + (bIsotopComplex(in_unCode) ? 1 : 0);
}

template <ulong Code>
struct TIsotopOfCode;
template <> struct TIsotopOfCode<kElementReal4> { using Type = CIsotopReal4; };
template <> struct TIsotopOfCode<kElementReal8> { using Type = CIsotopReal8; };
template <> struct TIsotopOfCode<kElementRealX> { using Type = CIsotopRealX; };
template <> struct TIsotopOfCode<kElementCompl4> { using Type = CIsotopCompl4; };
template <> struct TIsotopOfCode<kElementCompl8> { using Type = CIsotopCompl8; };
template <> struct TIsotopOfCode<kElementComplX> { using Type = CIsotopComplX; };

// The class of a result of A and B: complex when either is, the wider precision.
constexpr ulong unIsotopResultCode(ulong in_unA, ulong in_unB, bool in_bComplex) {
  const ulong p = unIsotopPrecision(in_unA) > unIsotopPrecision(in_unB) ? unIsotopPrecision(in_unA)
                                                                         : unIsotopPrecision(in_unB);
  return p + (in_bComplex || bIsotopComplex(in_unA) || bIsotopComplex(in_unB) ? 3 : 0);
}

// The destination's class of a three-operand group: the result type of A and B, complex for the
// complex assemblies.
template <EIsotopGroup G, class B, class A>
using TIsotopDest = typename TIsotopOfCode<unIsotopResultCode(
    A::kElementType, B::kElementType,
    G == EIsotopGroup::ComplexAssignNNN || G == EIsotopGroup::ComplexAssignAAA)>::Type;

}  // namespace velmora
