#pragma once
// Block layouts of the containers on this platform: the table pointer (8 bytes) and the 32-bit
// header words, rounded up to the block granule, then the elements, each aligned to its part
// size, then (for LU objects) the 32-bit pivot indices; the block rounded up to the granule.
// Sizes are 64-bit and saturate instead of wrapping, so an impossible size is never a short block.
#include <limits>

#include "numbers/object_block.h"
#include "numbers/type_codes.h"
#include "runtime/types.h"

namespace velmora {

constexpr bool bIsMultiElement(ulong in_unElementType) {
  return in_unElementType == kElementRealX || in_unElementType == kElementComplX;
}
constexpr bool bIsComplexElement(ulong in_unElementType) { return in_unElementType >= kElementCompl4; }
constexpr ulong unPartsOf(ulong in_unElementType) { return bIsComplexElement(in_unElementType) ? 2 : 1; }
// Bytes of one part: a float, a double, or a 32-bit word of the multi-precision format.
constexpr ulong unPartBytes(ulong in_unElementType) {
  return in_unElementType == kElementReal8 || in_unElementType == kElementCompl8 ? 8 : 4;
}

inline constexpr uint64 kSaturated = std::numeric_limits<uint64>::max();

constexpr uint64 unSatMul(uint64 in_a, uint64 in_b) {
  uint64 r = 0;
  return __builtin_mul_overflow(in_a, in_b, &r) ? kSaturated : r;
}
constexpr uint64 unSatAdd(uint64 in_a, uint64 in_b) {
  uint64 r = 0;
  return __builtin_add_overflow(in_a, in_b, &r) ? kSaturated : r;
}

// Bytes of one element; E and M count only for the multi-precision types.
constexpr uint64 unElementBytes(ulong in_unElementType, ulong in_unE, ulong in_unM) {
  const uint64 unPart = bIsMultiElement(in_unElementType)
                            ? 4 * (uint64{in_unE} + in_unM)
                            : unPartBytes(in_unElementType);
  return unPart * unPartsOf(in_unElementType);
}

// The table pointer and the header words (E and M added for the multi-precision types).
constexpr uint64 unHeaderBytes(ulong in_unElementType, ulong in_unFamilyWords) {
  return unRoundToBlock(8 + 4 * (uint64{in_unFamilyWords} +
                                 (bIsMultiElement(in_unElementType) ? 2 : 0)));
}

struct SBlockLayout {
  uint64 unHeader;   // offset of the first element
  uint64 unElement;  // bytes of one element
  uint64 unCount;    // stored elements
  uint64 unTrailingWords = 0;

  // Offset just past the elements: where an LU object's pivot indices start.
  constexpr uint64 unElementsEnd() const { return unSatAdd(unHeader, unSatMul(unElement, unCount)); }
  constexpr uint64 unBlockBytes() const {
    const uint64 unEnd = unSatAdd(unElementsEnd(), unSatMul(4, unTrailingWords));
    return unEnd > kSaturated - kBlockGranule ? kSaturated : unRoundToBlock(unEnd);
  }
};

// One layout function per family.
constexpr SBlockLayout sVectorLayout(ulong in_unElementType, ulong in_unE, ulong in_unM,
                                     ulong in_unDim) {
  return {unHeaderBytes(in_unElementType, 1), unElementBytes(in_unElementType, in_unE, in_unM),
          in_unDim};
}
constexpr SBlockLayout sMatrixRectLayout(ulong in_unElementType, ulong in_unE, ulong in_unM,
                                         ulong in_unRows, ulong in_unCols) {
  return {unHeaderBytes(in_unElementType, 2), unElementBytes(in_unElementType, in_unE, in_unM),
          uint64{in_unRows} * in_unCols};
}
constexpr SBlockLayout sMatrixSqGenLayout(ulong in_unElementType, ulong in_unE, ulong in_unM,
                                          ulong in_unOrder) {
  return {unHeaderBytes(in_unElementType, 2), unElementBytes(in_unElementType, in_unE, in_unM),
          uint64{in_unOrder} * in_unOrder};
}
constexpr SBlockLayout sMatrixSqHermLayout(ulong in_unElementType, ulong in_unE, ulong in_unM,
                                           ulong in_unOrder) {
  return {unHeaderBytes(in_unElementType, 2), unElementBytes(in_unElementType, in_unE, in_unM),
          uint64{in_unOrder} * (uint64{in_unOrder} + 1) / 2};
}

// No block can be larger: the memory limit and the manager's lengths are 32-bit.
inline constexpr uint64 kMaxBlockBytes = 0xFFFFFFFFu;

}  // namespace velmora
