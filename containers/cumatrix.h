/*
 * Generates the concrete matrix classes by handing one macro per shape to a list of element types.
 * Storage and loading come from the TUContainer base; the macros add the accessors that interpret
 * the two header words, and declare the machine-integer operators from the shared tables. Word 0
 * holds the row count in all three shapes, while the meaning of word 1 depends on the shape.
 */
#pragma once
// The eighteen concrete matrix classes (rectangular, square general, square Hermitian, one per
// element type), from one body.
#include "containers/tucontainer.h"

namespace velmora {

// The integer overrides declare *, /, *= and /= in the class and would hide the inherited
// overloads; the using lines keep a call such as matrix times AFFloat& visible. The implicitly
// declared copy assignment hides operator= in the same way. unGetCount reports stored elements,
// not rows times columns: by sMatrixSqHermLayout, a Hermitian matrix of order 3 stores 3 * 4 / 2 =
// 6, not 9.
#define VELMORA_MATRIX_CLASS_MEMBERS(name, Family, element)                               \
  VELMORA_CONCRETE_CONTAINER_COMMON(name, Family, element)                                 \
  using AUMatrix::operator*;                                                               \
  using AUMatrix::operator/;                                                               \
  using AUMatrix::operator*=;                                                              \
  using AUMatrix::operator/=;                                                              \
  using AUMatrix::operator=;                                                               \
  using AUMatrix::operator-;                                                               \
  using AUMatrix::roClone;                                                                 \
  ulong unGetRows() const override { return aunHeader[0]; }                                \
  AUMatrix& roSetMatrix(const void* in_pvSource, bool in_bPacked) override {               \
    Load(in_pvSource, in_bPacked, "roSetMatrix");                                          \
    return *this;                                                                          \
  }                                                                                        \
  uint64 unGetCount() const override { return sLayout().unCount; }                         \
  VELMORA_AUMATRIXBASE_OPS(VELMORA_CONCRETE_OVERRIDE)                                      \
  VELMORA_AUMATRIX_OPS(VELMORA_CONCRETE_OVERRIDE)

// This shape alone keeps a separate column count, in header word 1.
#define VELMORA_DEFINE_MATRIX_RECT_CLASS(name, code, element)                             \
  class name final : public TUContainer<SMatrixRectFamily, element> {                      \
   public:                                                                                 \
    VELMORA_MATRIX_CLASS_MEMBERS(name, SMatrixRectFamily, element)                         \
    ulong unGetCols() const override { return aunHeader[1]; }                              \
  };                                                                                       \
  VELMORA_CONCRETE_CLASS_OF(name, SMatrixRectFamily, element)

// Columns read the same word as rows, so the two counts cannot disagree.
#define VELMORA_DEFINE_MATRIX_SQGEN_CLASS(name, code, element)                            \
  class name final : public TUContainer<SMatrixSqGenFamily, element> {                     \
   public:                                                                                 \
    VELMORA_MATRIX_CLASS_MEMBERS(name, SMatrixSqGenFamily, element)                        \
    ulong unGetCols() const override { return aunHeader[0]; }                              \
  };                                                                                       \
  VELMORA_CONCRETE_CLASS_OF(name, SMatrixSqGenFamily, element)

// Header word 1 is the Cholesky flag here, so code that takes that word for a column count is
// right for rectangular matrices but not for these. Use unGetCols, which returns the order from
// word 0.
#define VELMORA_DEFINE_MATRIX_SQHERM_CLASS(name, code, element)                           \
  class name final : public TUContainer<SMatrixSqHermFamily, element> {                    \
   public:                                                                                 \
    VELMORA_MATRIX_CLASS_MEMBERS(name, SMatrixSqHermFamily, element)                       \
    ulong unGetCols() const override { return aunHeader[0]; }                              \
    ulong unGetCholeskyFlag() const override { return aunHeader[1]; }                      \
  };                                                                                       \
  VELMORA_CONCRETE_CLASS_OF(name, SMatrixSqHermFamily, element)

// The list calls the macro with a class name, a type code and an element for each element type, so
// three shapes times six types give the eighteen classes.
VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_MATRIX_RECT_CLASS, CUMatrixRect, kFamilyMatrixRect)
VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_MATRIX_SQGEN_CLASS, CUMatrixSqGen, kFamilyMatrixSqGen)
VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_MATRIX_SQHERM_CLASS, CUMatrixSqHerm, kFamilyMatrixSqHerm)
#undef VELMORA_DEFINE_MATRIX_RECT_CLASS
#undef VELMORA_DEFINE_MATRIX_SQGEN_CLASS
#undef VELMORA_DEFINE_MATRIX_SQHERM_CLASS
#undef VELMORA_MATRIX_CLASS_MEMBERS

}  // namespace velmora
