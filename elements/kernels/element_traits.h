#pragma once
// What a kernel needs to know of an element type: its storage unit, its parts and the arithmetic
// it works in. Single and double elements work in double (elements/kernels/machine_values.h):
// every operand part widened exactly, one rounding when a part is stored. Multi-precision
// elements are views of their words in the core's format (SQuark), with their working values in
// the layer's scratch.
#include <type_traits>
#include <utility>

#include "elements/isotop.h"
#include "mpcore/quark_head.h"

namespace velmora {

template <class Cls>
struct TMachineTraits {
  using Part = std::remove_pointer_t<decltype(std::declval<const Cls&>().sRun().pFirst)>;
  static constexpr int kParts = static_cast<int>(Cls::kUnit);
  static constexpr bool kComplex = kParts == 2;

  static const Part* pElement(const Cls& in_r) { return static_cast<const Part*>(in_r.pvCurrent); }
};

template <class Cls>
struct TMultiTraits {
  using Part = ulong;
  static constexpr int kParts = std::is_same_v<Cls, CIsotopComplX> ? 2 : 1;
  static constexpr bool kComplex = kParts == 2;

  // The view of one part of the element at in_p.
  static SQuark sPart(const Cls& in_r, ulong* in_p, int in_iPart) {
    return SQuark(in_r.head, in_p + uint64(in_iPart) * in_r.head.unGetWords());
  }
  // Working words for the operation's temporaries, valid until it returns; never the core's own
  // scratch, which the core routines a kernel calls use themselves.
  static ulong* puScratch(ulong in_unWords) { return theIsotopScratch.puGetWords(in_unWords); }
};

template <class Cls>
inline constexpr bool kIsMultiPrecision = std::is_same_v<Cls, CIsotopRealX> || std::is_same_v<Cls, CIsotopComplX>;

template <class Cls>
inline constexpr bool kIsSingle = std::is_same_v<Cls, CIsotopReal4> || std::is_same_v<Cls, CIsotopCompl4>;
template <class Cls>
inline constexpr bool kIsDouble = std::is_same_v<Cls, CIsotopReal8> || std::is_same_v<Cls, CIsotopCompl8>;

template <class Cls>
using TElementTraits = std::conditional_t<kIsMultiPrecision<Cls>, TMultiTraits<Cls>, TMachineTraits<Cls>>;

// A precision pair's block. Machine blocks hold a single operand, and a dot product's running
// sum, in working values outside the loop. Multi-precision blocks re-read them from their words
// at every step, as the single element may lie inside the run being written.
template <class B, class A>
struct TBlockTraits {
  static constexpr bool kHoist = !kIsMultiPrecision<B> && !kIsMultiPrecision<A>;
};

}  // namespace velmora
