#pragma once
// Type codes, class names and element-type codes of every concrete library class, in one table.
// A type code classifies an object completely; the kind predicates of AObject test its bits.
#include <string_view>

#include "runtime/types.h"

namespace velmora {

// Bits of a type code.
inline constexpr ulong kTypeNumber = 0x01;     // every number, hence every container code
inline constexpr ulong kTypeFinite = 0x02;     // clear only for the two infinities
inline constexpr ulong kTypeFloat = 0x04;      // floating-point, real or complex
inline constexpr ulong kTypeReal = 0x08;       // ordered
inline constexpr ulong kTypeWidthMask = 0x30;  // precision of a floating number or element
inline constexpr ulong kTypeWidthSingle = 0x00;  // for exact numbers: the fraction
inline constexpr ulong kTypeWidthDouble = 0x10;  // for exact numbers: the 32-bit integer
inline constexpr ulong kTypeWidthMulti = 0x30;   // multi-precision or multi-word
inline constexpr ulong kTypeKindMask = 0x1fc0;
inline constexpr ulong kKindNumber = 0x000;
inline constexpr ulong kKindVector = 0x040;
inline constexpr ulong kKindMatrix = 0x080;
inline constexpr ulong kKindCompleteLU = 0x0c0;
inline constexpr ulong kKindHessenberg = 0x100;
inline constexpr ulong kTypeSquare = 0x2000;
inline constexpr ulong kTypeHermitian = 0x4000;  // always together with kTypeSquare

// Container family codes: kind plus the square and Hermitian bits.
inline constexpr ulong kFamilyVector = kKindVector;
inline constexpr ulong kFamilyMatrixRect = kKindMatrix;
inline constexpr ulong kFamilyMatrixSqGen = kTypeSquare | kKindMatrix;
inline constexpr ulong kFamilyMatrixSqHerm = kTypeHermitian | kTypeSquare | kKindMatrix;
inline constexpr ulong kFamilyCompleteLUGen = kTypeSquare | kKindCompleteLU;
inline constexpr ulong kFamilyCompleteLUHerm = kTypeHermitian | kTypeSquare | kKindCompleteLU;
inline constexpr ulong kFamilyHessenbergGen = kTypeSquare | kKindHessenberg;
inline constexpr ulong kFamilyHessenbergHerm = kTypeHermitian | kTypeSquare | kKindHessenberg;

// Element-type codes, in the order of the element-type singletons.
inline constexpr ulong kElementReal4 = 0;
inline constexpr ulong kElementReal8 = 1;
inline constexpr ulong kElementRealX = 2;
inline constexpr ulong kElementCompl4 = 3;
inline constexpr ulong kElementCompl8 = 4;
inline constexpr ulong kElementComplX = 5;
inline constexpr ulong kNoElementType = 0xFFFFFFFF;  // exact numbers and infinities

// The number classes: (class, type code, element-type code).
#define VELMORA_NUMBER_CLASS_TABLE(X)        \
  X(CInfUnsigned, 0x01, kNoElementType)      \
  X(CInfSigned, 0x09, kNoElementType)        \
  X(CFFractional, 0x0b, kNoElementType)      \
  X(CFInteger4, 0x1b, kNoElementType)        \
  X(CFIntegerX, 0x3b, kNoElementType)        \
  X(CFReal4, 0x0f, kElementReal4)            \
  X(CFReal8, 0x1f, kElementReal8)            \
  X(CFRealX, 0x3f, kElementRealX)            \
  X(CFComplex4, 0x07, kElementCompl4)        \
  X(CFComplex8, 0x17, kElementCompl8)        \
  X(CFComplexX, 0x37, kElementComplX)

// One concrete container class per element type: family code plus the element's number code.
#define VELMORA_CONTAINER_ELEMENTS(X, family, code)         \
  X(family##Real4, (code) | 0x0f, kElementReal4)            \
  X(family##Real8, (code) | 0x1f, kElementReal8)            \
  X(family##RealX, (code) | 0x3f, kElementRealX)            \
  X(family##Compl4, (code) | 0x07, kElementCompl4)          \
  X(family##Compl8, (code) | 0x17, kElementCompl8)          \
  X(family##ComplX, (code) | 0x37, kElementComplX)

#define VELMORA_CONTAINER_CLASS_TABLE(X)                                     \
  VELMORA_CONTAINER_ELEMENTS(X, CUVector, kFamilyVector)                     \
  VELMORA_CONTAINER_ELEMENTS(X, CUMatrixRect, kFamilyMatrixRect)             \
  VELMORA_CONTAINER_ELEMENTS(X, CUMatrixSqGen, kFamilyMatrixSqGen)           \
  VELMORA_CONTAINER_ELEMENTS(X, CUMatrixSqHerm, kFamilyMatrixSqHerm)         \
  VELMORA_CONTAINER_ELEMENTS(X, CUCompleteLUGen, kFamilyCompleteLUGen)       \
  VELMORA_CONTAINER_ELEMENTS(X, CUCompleteLUHerm, kFamilyCompleteLUHerm)     \
  VELMORA_CONTAINER_ELEMENTS(X, CUHessenbergGen, kFamilyHessenbergGen)       \
  VELMORA_CONTAINER_ELEMENTS(X, CUHessenbergHerm, kFamilyHessenbergHerm)

#define VELMORA_CLASS_TABLE(X)   \
  VELMORA_NUMBER_CLASS_TABLE(X)  \
  VELMORA_CONTAINER_CLASS_TABLE(X)

// Index of a concrete class in the table.
enum class EClass : ulong {
#define VELMORA_CLASS_ENUMERATOR(name, code, element) name,
  VELMORA_CLASS_TABLE(VELMORA_CLASS_ENUMERATOR)
#undef VELMORA_CLASS_ENUMERATOR
};

struct SClassInfo {
  const char* zName;
  ulong unTypeCode;
  ulong unElementType;
};

inline constexpr SClassInfo aClassTable[] = {
#define VELMORA_CLASS_ROW(name, code, element) {#name, (code), (element)},
    VELMORA_CLASS_TABLE(VELMORA_CLASS_ROW)
#undef VELMORA_CLASS_ROW
};

inline constexpr uint64 unClassCount = sizeof(aClassTable) / sizeof(aClassTable[0]);

constexpr const SClassInfo& rClassInfo(EClass in_eClass) {
  return aClassTable[static_cast<ulong>(in_eClass)];
}

// The class whose objects answer this type code; null for a code no class has.
constexpr const SClassInfo* pFindClassByTypeCode(ulong in_unTypeCode) {
  for (const SClassInfo& info : aClassTable)
    if (info.unTypeCode == in_unTypeCode) return &info;
  return nullptr;
}

constexpr const SClassInfo* pFindClassByName(std::string_view in_sName) {
  for (const SClassInfo& info : aClassTable)
    if (in_sName == info.zName) return &info;
  return nullptr;
}

}  // namespace velmora
