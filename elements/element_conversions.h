#pragma once
// Single-element conversions between element types: one primitive per pair of part formats, and
// the conversion groups over (destination class, source class[, second source class]) acting on
// the objects' current elements. None of them reads or clears the floating-point status: the
// flags they raise (a double rounded to single, a multi-precision value out of a machine range)
// stay pending for the caller.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "elements/element_parts.h"
#include "runtime/fp_status.h"

namespace velmora {

// Single and double parts are viewed exactly in the multi-precision format without a check: a
// NaN, an infinity, a denormal or a zero of either sign is the format's zero.
// Bit copies go through an integer, so that an element copied onto itself is sound.
inline void ConvertPart(const float* in_p, float* out_p) {
  const std::uint32_t u = unBitsOf(in_p);
  std::memcpy(out_p, &u, sizeof u);
}
inline void ConvertPart(const float* in_p, double* out_p) { *out_p = *in_p; }
inline void ConvertPart(const float* in_p, SQuark out_r) {
  SQuarkM1 view;
  out_r.roAssign(view.roSetFloat(in_p));
}
// Round to nearest even by the processor: overflow gives an infinity, an inexact result below
// the normal range a denormal or zero with the underflow flag. The value is formed first
// (pFormed), so the narrowing happens here at run time, after the clear, even of a known value.
inline void ConvertPart(const double* in_p, float* out_p) {
  *out_p = static_cast<float>(pFormed(*in_p));
}
inline void ConvertPart(const double* in_p, double* out_p) {
  const std::uint64_t u = unBitsOf(in_p);
  std::memcpy(out_p, &u, sizeof u);
}
inline void ConvertPart(const double* in_p, SQuark out_r) {
  SQuarkM2 view;
  out_r.roAssign(view.roSetDouble(in_p));
}
inline void ConvertPart(const SQuark& in_r, float* out_p) { *out_p = in_r.fGetFloat(); }
inline void ConvertPart(const SQuark& in_r, double* out_p) { *out_p = in_r.dGetDouble(); }
inline void ConvertPart(const SQuark& in_r, SQuark out_r) { out_r.roAssign(in_r); }

namespace conversion {

template <class C>
inline constexpr bool kIsReal = SElementParts<C>::kReal;

// a := b; a complex a from a real b gets the imaginary part zero.
template <class D, class S>
void AssignNN(D& io_rDest, const S& in_rSource) {
  static_assert(!kIsReal<D> || kIsReal<S>, "a complex source into a real element is refused");
  ConvertPart(PartOf(in_rSource, 0), PartOf(io_rDest, 0));
  if constexpr (!kIsReal<D>) {
    if constexpr (kIsReal<S>)
      ZeroPart(PartOf(io_rDest, 1));
    else
      ConvertPart(PartOf(in_rSource, 1), PartOf(io_rDest, 1));
  }
}

// Real part of a := b; a real a is simply assigned.
template <class D, class S>
void UpdateReNN(D& io_rDest, const S& in_rSource) {
  static_assert(kIsReal<S>, "a complex source is refused");
  ConvertPart(PartOf(in_rSource, 0), PartOf(io_rDest, 0));
}

// Imaginary part of a := b.
template <class D, class S>
void UpdateImNN(D& io_rDest, const S& in_rSource) {
  static_assert(kIsReal<S> && !kIsReal<D>, "only a real source into a complex element");
  ConvertPart(PartOf(in_rSource, 0), PartOf(io_rDest, 1));
}

// d := (a, b), d of the result type of a and b.
template <class D, class A, class B>
void ComplexAssignNNN(D& io_rDest, const A& in_rRe, const B& in_rIm) {
  static_assert(kIsReal<A> && kIsReal<B> && !kIsReal<D>, "two real parts into a complex element");
  ConvertPart(PartOf(in_rRe, 0), PartOf(io_rDest, 0));
  ConvertPart(PartOf(in_rIm, 0), PartOf(io_rDest, 1));
}

}  // namespace conversion
}  // namespace velmora
