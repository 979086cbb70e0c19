/*
 * Checks and fills the element storage of new containers, and reads layouts and copies aim between
 * isotops by their element type code. CheckNewElements must run before FillElements, which copies
 * its source without testing size or content.
 */
#include <cstring>

#include "containers/tucontainer.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

UQuarkHead sLayoutOf(const AIsotop& in_rIsotop) {
  switch (in_rIsotop.unElementType()) {
    case kElementRealX: return static_cast<const CIsotopRealX&>(in_rIsotop).head;
    case kElementComplX: return static_cast<const CIsotopComplX&>(in_rIsotop).head;
    default: return UQuarkHead(0, 0);
  }
}

// The target is cast without a check, so it must have the element type of the view; a code outside
// the six cases leaves it unchanged.
void AimLike(AIsotop& io_rTarget, const AIsotop& in_rView) {
  switch (in_rView.unElementType()) {
#define VELMORA_AIM_LIKE(code)                                                  \
  case code:                                                                    \
    static_cast<TIsotopOfCode<code>::Type&>(io_rTarget) =                       \
        static_cast<const TIsotopOfCode<code>::Type&>(in_rView);                \
    break;
    VELMORA_AIM_LIKE(kElementReal4)
    VELMORA_AIM_LIKE(kElementReal8)
    VELMORA_AIM_LIKE(kElementRealX)
    VELMORA_AIM_LIKE(kElementCompl4)
    VELMORA_AIM_LIKE(kElementCompl8)
    VELMORA_AIM_LIKE(kElementComplX)
#undef VELMORA_AIM_LIKE
  }
}

void CheckNewElements(const SElementFill& in_rFill, const void* in_pvSource, const char* in_zClass,
                      const char* in_zWhat) {
  // A block of exactly kMaxBlockBytes passes. This test comes first because the value count below
  // relies on it.
  if (in_rFill.oLayout.unBlockBytes() > kMaxBlockBytes)
    zb::Throw<zb::CHeapOverflow>(in_zClass, "::", in_zWhat);
  if (in_pvSource == nullptr || bIsMultiElement(in_rFill.unElementType)) return;
  // Within the block limit, so the count of source values cannot wrap.
  const uint64 unElements = in_rFill.bUnpacked
                                ? uint64{in_rFill.unHermitianOrder} * in_rFill.unHermitianOrder
                                : in_rFill.oLayout.unCount;
  // A full 3 by 3 source counts 9 elements though the triangle stores 6, so values below the
  // diagonal are tested too.
  const uint64 unValues = unElements * unPartsOf(in_rFill.unElementType);
  const bool bWild = unPartBytes(in_rFill.unElementType) == 4
                         ? bHasWildFloat(static_cast<const float*>(in_pvSource), unValues)
                         : bHasWildDouble(static_cast<const double*>(in_pvSource), unValues);
  if (bWild) zb::Throw<zb::CInvalidData>(in_zClass, "::", in_zWhat);
}

void FillElements(const SElementFill& in_rFill, void* out_pvElements, const void* in_pvSource) {
  const SBlockLayout& layout = in_rFill.oLayout;
  auto* const pTarget = static_cast<unsigned char*>(out_pvElements);
  const std::size_t unBytes = static_cast<std::size_t>(layout.unElement * layout.unCount);
  if (in_pvSource == nullptr) {
    // memset and memcpy want valid pointers even for zero bytes, so an empty container skips them.
    if (unBytes != 0) std::memset(pTarget, 0, unBytes);
    return;
  }
  const auto* const pSource = static_cast<const unsigned char*>(in_pvSource);
  if (!in_rFill.bUnpacked) {
    if (unBytes != 0) std::memcpy(pTarget, pSource, unBytes);
    return;
  }
  // Column j (1-based) of the source holds rows 1..j of the triangle from (j-1)·n on; it goes to
  // the packed positions j(j-1)/2 on.
  const uint64 n = in_rFill.unHermitianOrder, unElement = layout.unElement;
  // With n = 3, column 2 copies two elements from source position 3 to packed position 1, and
  // column 3 copies three from 6 to 3; for n = 0 nothing is copied.
  for (uint64 j = 1; j <= n; ++j)
    std::memcpy(pTarget + (j * (j - 1) / 2) * unElement, pSource + (j - 1) * n * unElement,
                static_cast<std::size_t>(j * unElement));
}

}  // namespace velmora
