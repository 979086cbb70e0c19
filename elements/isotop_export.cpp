// Exports of elements into the caller's single or double arrays.
#include <type_traits>

#include "elements/element_conversions.h"
#include "elements/isotop_status.h"

namespace velmora {

namespace {

template <class Out>
Out Infinity(bool in_bPositive) {
  if constexpr (std::is_same_v<Out, float>)
    return in_bPositive ? fPlusInfinity : fMinusInfinity;
  else
    return in_bPositive ? dPlusInfinity : dMinusInfinity;
}

// Same or wider precision copies bit patterns or widens exactly and reads no status. A narrowing
// export is status-transparent: each value's own range trouble becomes +0 (underflow) or a signed
// infinity (overflow) at that value's output position, and the caller finds the status pending
// before the export.
template <class C, class Out>
void ExportRun(const C& in_r, ulong in_n, Out* out_p) {
  using T = SElementParts<C>;
  using Handle = typename T::Handle;
  constexpr bool bNarrows =
      std::is_same_v<Handle, SQuark> || sizeof(std::remove_pointer_t<Handle>) > sizeof(Out);
  if constexpr (!bNarrows) {
    ForEachElement(in_r, in_n, [&](typename T::Unit* p) {
      for (int i = 0; i < T::kParts; ++i) ConvertPart(T::pPart(in_r, p, i), out_p++);
    });
  } else {
    CFpStatusTransparency transparency;
    ForEachElement(in_r, in_n, [&](typename T::Unit* p) {
      for (int i = 0; i < T::kParts; ++i, ++out_p) {
        const Handle part = T::pPart(in_r, p, i);
        ConvertPart(part, out_p);  // stored before the status is read
        const ulong unStatus = uiClearFpStatus();
        if (unStatus & (kFpUnderflow | kFpDenormal))
          *out_p = Out(0);
        else if (unStatus & kFpOverflow)
          *out_p = Infinity<Out>(bIsPositivePart(part));
      }
    });
  }
}

}  // namespace

#define VELMORA_ISOTOP_EXPORT(cls)                                                      \
  void cls::ExportN(float* out_pf) { ExportRun(*this, 1, out_pf); }                     \
  void cls::ExportA(ulong in_n, float* out_pf) { ExportRun(*this, in_n, out_pf); }      \
  void cls::ExportN(double* out_pd) { ExportRun(*this, 1, out_pd); }                    \
  void cls::ExportA(ulong in_n, double* out_pd) { ExportRun(*this, in_n, out_pd); }
VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_EXPORT)
#undef VELMORA_ISOTOP_EXPORT

}  // namespace velmora
