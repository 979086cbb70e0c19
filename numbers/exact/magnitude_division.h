#pragma once
// Division of multi-word magnitudes (limbs least significant first), for the exact quotients of
// multi-word integers.
#include "runtime/types.h"

namespace velmora {

// The number of limbs without the zero ones at the top.
uint64 unSignificantLimbCount(const ulong* in_puLimbs, uint64 in_unCount);

// q := u / v and r := u mod v for u of m limbs and v of n >= 2 limbs with a non-zero top limb,
// m >= n (Knuth's algorithm D). q (m - n + 1 limbs) and r (n limbs) may be null when not wanted;
// the work space holds m + n + 1 limbs.
void DivideMagnitudes(const ulong* in_puU, uint64 in_unM, const ulong* in_puV, uint64 in_unN,
                      ulong* out_puQ, ulong* out_puR, ulong* io_puWork);

// The greatest common divisor of two non-zero magnitudes by Euclid's algorithm, into out (which
// must hold max(m, n) limbs); returns its limb count. The work space holds 5 max(m, n) + 1
// limbs.
uint64 unGreatestCommonDivisor(const ulong* in_puA, uint64 in_unM, const ulong* in_puB,
                               uint64 in_unN, ulong* out_puG, ulong* io_puWork);

}  // namespace velmora
