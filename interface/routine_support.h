#pragma once
// What the object routines share: handles in and out, the texts of their argument checks, and
// Fortran character lengths.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "numbers/aobject.h"
#include "runtime/memory.h"

namespace velmora {

// The messages of the library's own codes that the argument checks compose with a position.
inline constexpr const char* kIllegalOperandMessage = "ILLEGAL TYPE OF OPERAND";
inline constexpr const char* kIndexOutOfRangeMessage = "INDEX IS OUT OF RANGE";
inline constexpr ulong kIllegalOperandCode = 102;
inline constexpr ulong kIndexOutOfRangeCode = 106;

// The object behind a handle; anything but a live object throws CMemoryFault (code 101 at the
// routines' handler).
inline AObject& roObjectOf(std::int32_t in_iHandle) {
  return *static_cast<AObject*>(CMemory::pvFromHandle(static_cast<ulong>(in_iHandle)));
}

// The handle the calling program receives for an object; the same id while the block lives.
inline std::int32_t iHandleOf(const AObject& in_rObject) {
  return static_cast<std::int32_t>(CMemory::unExportHandle(const_cast<AObject*>(&in_rObject)));
}

// A square general or Hermitian matrix (not an LU or Hessenberg object).
inline bool bIsSquareMatrix(const AObject& in_rObject) {
  return bIsSquareMatrixCode(in_rObject.unTypeCode());
}

// A Fortran text's hidden length as the readers take it. Trailing blanks are what a Fortran
// argument is padded with, so a text longer than an int is shortened by them alone; one that is
// still too long keeps INT_MAX characters, which no number text fits in anyway.
inline int iTextLength(const char* in_zText, std::size_t in_unLength) {
  while (in_unLength > static_cast<std::size_t>(INT_MAX) && in_zText[in_unLength - 1] == ' ')
    --in_unLength;
  return in_unLength > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                          : static_cast<int>(in_unLength);
}

}  // namespace velmora
