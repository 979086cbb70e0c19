// The second stages that write a complex source's real part, imaginary part or whole value into a
// real or complex floating target of any precision. The target keeps its class and layout: copies
// and widenings are exact and read no status; a narrowing reads the status once after all parts and
// leaves a single or double target untouched when it throws; a multi-precision target is assigned
// part by part and holds the parts when the status then throws.
#include "numbers/complex/complex_machine.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

enum class EParts { kRe, kIm, kBoth };

template <class T>
constexpr bool bIsMulti() {
  return std::is_same_v<T, CFRealX> || std::is_same_v<T, CFComplexX>;
}

template <class T>
constexpr const char* zTargetName() {
  if constexpr (std::is_same_v<T, CFReal4>) return "CFReal4";
  if constexpr (std::is_same_v<T, CFReal8>) return "CFReal8";
  if constexpr (std::is_same_v<T, CFRealX>) return "CFRealX";
  if constexpr (std::is_same_v<T, CFComplex4>) return "CFComplex4";
  if constexpr (std::is_same_v<T, CFComplex8>) return "CFComplex8";
  return "CFComplexX";
}

// The target's machine parts, real part first.
float* pSlot(CFReal4& io_t, int) { return &io_t.fValue; }
double* pSlot(CFReal8& io_t, int) { return &io_t.dValue; }
float* pSlot(CFComplex4& io_t, int in_i) { return in_i == 0 ? &io_t.fRe : &io_t.fIm; }
double* pSlot(CFComplex8& io_t, int in_i) { return in_i == 0 ? &io_t.dRe : &io_t.dIm; }

// The target's multi-precision parts, viewed in its own layout.
SQuark sSlot(CFRealX& io_t, int) { return SQuark(io_t.oHead, io_t.puWords()); }
SQuark sSlot(CFComplexX& io_t, int in_i) { return in_i == 0 ? io_t.sRe() : io_t.sIm(); }

// A machine source part, exactly as a double.
double dSourcePart(const CFComplex4& in_s, bool in_bRe) { return in_bRe ? in_s.fRe : in_s.fIm; }
double dSourcePart(const CFComplex8& in_s, bool in_bRe) { return in_bRe ? in_s.dRe : in_s.dIm; }

template <class Source, class Target>
ANumber& rAssignInto(const Source& in_s, Target& io_t, EParts in_eParts, const char* in_zEntry) {
  constexpr bool bMultiSource = std::is_same_v<Source, CFComplexX>;
  const bool abRe[2] = {in_eParts != EParts::kIm, false};
  const int iParts = in_eParts == EParts::kBoth ? 2 : 1;
  if constexpr (bIsMulti<Target>()) {
    for (int i = 0; i < iParts; ++i) {
      SQuark part = sSlot(io_t, i);
      if constexpr (bMultiSource) {
        part.roAssign(sPartOf(in_s, abRe[i]));
      } else {
        using P = PartOf<Source>;
        part.roAssign(SMachineView(static_cast<P>(dSourcePart(in_s, abRe[i]))));
      }
    }
    if constexpr (bMultiSource) iThrowOnFpStatus("CFComplexX", in_zEntry, zTargetName<Target>(), "&)");
  } else {
    using P = std::remove_pointer_t<decltype(pSlot(io_t, 0))>;
    constexpr bool bNarrow =
        bMultiSource || (std::is_same_v<P, float> && std::is_same_v<Source, CFComplex8>);
    P aValue[2] = {};
    for (int i = 0; i < iParts; ++i) {
      if constexpr (bMultiSource)
        aValue[i] = SMachinePart<P>::Narrow(sPartOf(in_s, abRe[i]));
      else if constexpr (bNarrow)
        aValue[i] = fFlushZero(fNarrowed(dSourcePart(in_s, abRe[i])));
      else
        aValue[i] = static_cast<P>(dSourcePart(in_s, abRe[i]));
    }
    if constexpr (bNarrow)
      iThrowOnFpStatus(zComplexName<Source>(), in_zEntry, zTargetName<Target>(), "&)");
    for (int i = 0; i < iParts; ++i) *pSlot(io_t, i) = aValue[i];
  }
  return io_t;
}

}  // namespace

#define VELMORA_COMPLEX_PART_INTO(Source, name, Target, eParts) \
  ANumber& Source::name(Target& io_t) { return rAssignInto(*this, io_t, eParts, "::" #name "("); }
#define VELMORA_COMPLEX_ASSIGN_INTO(Source)                                \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpReUpdate, CFRealX, EParts::kRe)  \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpReUpdate, CFReal8, EParts::kRe)  \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpReUpdate, CFReal4, EParts::kRe)  \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpImUpdate, CFRealX, EParts::kIm)  \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpImUpdate, CFReal8, EParts::kIm)  \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpImUpdate, CFReal4, EParts::kIm)  \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpAssign, CFComplexX, EParts::kBoth) \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpAssign, CFComplex8, EParts::kBoth) \
  VELMORA_COMPLEX_PART_INTO(Source, roHelpAssign, CFComplex4, EParts::kBoth)
VELMORA_COMPLEX_ASSIGN_INTO(CFComplex4)
VELMORA_COMPLEX_ASSIGN_INTO(CFComplex8)
VELMORA_COMPLEX_ASSIGN_INTO(CFComplexX)
#undef VELMORA_COMPLEX_ASSIGN_INTO
#undef VELMORA_COMPLEX_PART_INTO

}  // namespace velmora
