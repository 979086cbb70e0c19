// Run basics of every element-type class: zeroing and flushing.
#include "elements/element_parts.h"

namespace velmora {

namespace {

// Every component := the pattern of +0; a multi-precision part := its first mantissa word 0.
template <class C>
void ZeroRun(C& io_r, ulong in_n) {
  using T = SElementParts<C>;
  ForEachElement(io_r, in_n, [&](typename T::Unit* p) {
    for (int i = 0; i < T::kParts; ++i) ZeroPart(T::pPart(io_r, p, i));
  });
}

// A component whose exponent field is 0 (a denormal of either sign, or -0) becomes +0.
void FlushComponent(float* io_p) {
  if ((unBitsOf(io_p) & 0x7F800000u) == 0) ZeroPart(io_p);
}
void FlushComponent(double* io_p) {
  if ((unBitsOf(io_p) & 0x7FF0000000000000ull) == 0) ZeroPart(io_p);
}

template <class C>
void FlushRun(C& io_r, ulong in_n) {
  using T = SElementParts<C>;
  ForEachElement(io_r, in_n, [&](typename T::Unit* p) {
    for (int i = 0; i < T::kParts; ++i) FlushComponent(p + i);
  });
}

}  // namespace

#define VELMORA_ISOTOP_ZERO(cls) \
  void cls::ZeroA(ulong in_n) { ZeroRun(*this, in_n); }
VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_ZERO)
#undef VELMORA_ISOTOP_ZERO

void CIsotopReal4::FlushDenormalsA(ulong in_n) { FlushRun(*this, in_n); }
void CIsotopReal8::FlushDenormalsA(ulong in_n) { FlushRun(*this, in_n); }
void CIsotopCompl4::FlushDenormalsA(ulong in_n) { FlushRun(*this, in_n); }
void CIsotopCompl8::FlushDenormalsA(ulong in_n) { FlushRun(*this, in_n); }
// The multi-precision format has no denormals.
void CIsotopRealX::FlushDenormalsA(ulong) {}
void CIsotopComplX::FlushDenormalsA(ulong) {}

}  // namespace velmora
