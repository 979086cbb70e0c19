#pragma once
// Complete LU objects: the factors of a square matrix, made in place in the matrix's own block
// by its LU decomposition. AUCompleteLU holds what both families share (layout answers, the
// permutations, the writers, the refusal of a Hermitian operand in place); AUCompleteLUGen and
// AUCompleteLUHerm the solves; TUCompleteLU the twelve concrete classes.
//
// The header is the square matrix's own (n, a second word, E and M for the multi-precision
// types), so re-typing a block is a placement new of the other class with those fields: the
// elements stay raw. The forms of the element area:
//   full (general, and Hermitian with K != 1): n·n column-major elements, L below the diagonal,
//     1/l_cc on it, U of unit diagonal above it, then n 32-bit 0-based pivot indices;
//   packed (Hermitian with K = 1): the upper triangle by columns, U of A = Uᴴ·U above the
//     diagonal and 1/u_ll on it; no pivot indices.
#include <iosfwd>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/cumatrix.h"
#include "containers/tucontainer.h"

namespace velmora {

// The layout of an LU object: the square matrix's header, then the elements of its form, then
// the pivot indices of the full form. Enlargements ask for this size.
constexpr SBlockLayout sCompleteLULayout(ulong in_unElementType, ulong in_unE, ulong in_unM,
                                         ulong in_unOrder, bool in_bPacked) {
  SBlockLayout layout = in_bPacked ? sMatrixSqHermLayout(in_unElementType, in_unE, in_unM, in_unOrder)
                                   : sMatrixSqGenLayout(in_unElementType, in_unE, in_unM, in_unOrder);
  if (!in_bPacked) layout.unTrailingWords = in_unOrder;
  return layout;
}

// The block the latest decomposition worked on, at its current address: after a failure that
// follows an enlargement which moved it, the matrix is there, and its caller's reference is stale.
void* pvLastDecompositionBlock();

class AUCompleteLU : public AObject {
 public:
  using AObject::roClone;

  // True when every stored element is zero; the pivot indices are not looked at.
  bool bIsZero() const override;
  virtual AIsotop& roAtom(slong in_sStride, slong in_sIncrement) const = 0;
  // Every stored element, one line each: its index right-aligned in 8 characters, ": ", value.
  virtual std::ostream& WriteFormatted(std::ostream& io_rOut, int in_iWidth, int in_iBefore,
                                       int in_iDigits, int in_iExponent);
  // The stored element of largest |re| + |im|, alone; nothing when none is stored.
  virtual std::ostream& WriteMaxAbsElement(std::ostream& io_rOut, int in_iWidth, int in_iBefore,
                                           int in_iDigits, int in_iExponent);
  virtual uint64 unGetCount() const = 0;
  virtual ulong unGetDim() const = 0;
  virtual AUMatrix& operator*(AUMatrix& io_rM) = 0;
  virtual AUVector& operator*(AUVector& io_rV) = 0;
  // The packed triangle at the start of an enlarged Hermitian block, spread into the full n·n
  // Hermitian matrix in place.
  virtual void UnpackHermitian();
  // The pivot indices of the full form; null for the packed one.
  virtual ulong* piPivots() const = 0;
  virtual void PermuteSquare(AUMatrix& io_rM, bool in_bColumns);
  virtual void PermuteRect(AUMatrix& io_rM, bool in_bColumns);
  virtual void PermuteVector(AUVector& io_rV, bool in_bBackwards);
  virtual AUMatrix& roHelpMultAssign(AUMatrixSqHerm& in_rM) = 0;
  virtual AUMatrix& roHelpMultAssign(AUMatrixSqGen& in_rM) = 0;
  virtual AUMatrix& roHelpMultAssign(AUMatrixRect& in_rM) = 0;
  virtual AUVector& roHelpMultAssign(AUVector& in_rV) = 0;
  // A Hermitian operand is refused in place (zb::CIllegalOperandType).
  virtual AUMatrix& roLeftMultUpdate(AUMatrixSqHerm& io_rM);
  virtual AUMatrix& roLeftMultUpdate(AUMatrixSqGen& io_rM) = 0;
  virtual AUMatrix& roLeftMultUpdate(AUMatrixRect& io_rM) = 0;
  virtual AUVector& roLeftMultUpdate(AUVector& io_rV) = 0;
  virtual AUMatrix& roRightMultUpdate(AUMatrixSqHerm& io_rM);
  virtual AUMatrix& roRightMultUpdate(AUMatrixSqGen& io_rM) = 0;
  virtual AUMatrix& roRightMultUpdate(AUMatrixRect& io_rM) = 0;
  virtual AUVector& roRightMultUpdate(AUVector& io_rV) = 0;
  virtual void* pvElements() const = 0;

 protected:
  constexpr AUCompleteLU() = default;
  constexpr AUCompleteLU(const AUCompleteLU&) = default;
};

// The operations both families declare, each family with its own bodies.
#define VELMORA_COMPLETE_LU_FAMILY_OPS                                  \
  using AUCompleteLU::roLeftMultUpdate;                                 \
  using AUCompleteLU::roRightMultUpdate;                                \
  AUMatrix& operator*(AUMatrix& io_rM) override;                        \
  AUVector& operator*(AUVector& io_rV) override;                        \
  AUMatrix& roHelpMultAssign(AUMatrixSqHerm& in_rM) override;           \
  AUMatrix& roHelpMultAssign(AUMatrixSqGen& in_rM) override;            \
  AUMatrix& roHelpMultAssign(AUMatrixRect& in_rM) override;             \
  AUVector& roHelpMultAssign(AUVector& in_rV) override;                 \
  AUMatrix& roLeftMultUpdate(AUMatrixSqGen& io_rM) override;            \
  AUMatrix& roLeftMultUpdate(AUMatrixRect& io_rM) override;             \
  AUVector& roLeftMultUpdate(AUVector& io_rV) override;                 \
  AUMatrix& roRightMultUpdate(AUMatrixSqGen& io_rM) override;           \
  AUMatrix& roRightMultUpdate(AUMatrixRect& io_rM) override;            \
  AUVector& roRightMultUpdate(AUVector& io_rV) override;

class AUCompleteLUGen : public AUCompleteLU {
 public:
  VELMORA_COMPLETE_LU_FAMILY_OPS

  // Re-types the block of the square general matrix in_pvBlock (its element type that of
  // io_rIsotop) in place as the general LU object and aims io_rIsotop at its elements.
  static AUCompleteLUGen& roMake(AIsotop& io_rIsotop, void* in_pvBlock);

 protected:
  constexpr AUCompleteLUGen() = default;
  constexpr AUCompleteLUGen(const AUCompleteLUGen&) = default;
};

class AUCompleteLUHerm : public AUCompleteLU {
 public:
  VELMORA_COMPLETE_LU_FAMILY_OPS
  virtual ulong unGetCholeskyFlag() const = 0;

  // The same for a square Hermitian matrix; K (and with it the form) is kept.
  static AUCompleteLUHerm& roMake(AIsotop& io_rIsotop, void* in_pvBlock);

 protected:
  constexpr AUCompleteLUHerm() = default;
  constexpr AUCompleteLUHerm(const AUCompleteLUHerm&) = default;
};
#undef VELMORA_COMPLETE_LU_FAMILY_OPS

// The one body of the twelve concrete classes. Its fields are laid out as the square matrix's
// (TUContainer): that is what makes re-typing by placement new sound.
template <class Family, ulong Code>
class TUCompleteLU : public Family {
 public:
  static constexpr bool kMulti = bIsMultiElement(Code);
  static constexpr bool kHermitian = std::is_same_v<Family, AUCompleteLUHerm>;
  static constexpr uint64 kHeaderBytes = unHeaderBytes(Code, 2);

  TUCompleteLU(ulong in_unOrder, ulong in_unWord2, ulong in_unE, ulong in_unM)
      : aunHeader{in_unOrder, in_unWord2}, oLayout(in_unE, in_unM) {}
  TUCompleteLU(const TUCompleteLU&) = default;

  SBlockLayout sLayout() const {
    return sCompleteLULayout(Code, oLayout.unExponentWords, oLayout.unMantissaWords, aunHeader[0],
                             bPacked());
  }
  uint64 unSizeOf() const override { return sLayout().unBlockBytes(); }
  uint64 unGetCount() const override { return sLayout().unCount; }
  ulong unGetDim() const override { return aunHeader[0]; }
  void* pvElements() const override {
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) + kHeaderBytes;
  }
  ulong* piPivots() const override {
    if (bPacked()) return nullptr;
    return reinterpret_cast<ulong*>(const_cast<unsigned char*>(
        reinterpret_cast<const unsigned char*>(this)) + sLayout().unElementsEnd());
  }
  AIsotop& roAtom(slong in_sStride, slong in_sIncrement) const override {
    auto& rShared = rSharedIsotop<Code>();
    if constexpr (kMulti) rShared.SetLayout(oLayout.unExponentWords, oLayout.unMantissaWords);
    return rShared.roSetAtom(pvElements(), in_sStride, in_sIncrement);
  }
  ulong unGetWord2() const { return aunHeader[1]; }
  ulong unExponentWords() const { return oLayout.unExponentWords; }
  ulong unMantissaWords() const { return oLayout.unMantissaWords; }

 protected:
  bool bPacked() const { return kHermitian && aunHeader[1] == 1; }

  ulong aunHeader[2];
  [[no_unique_address]] TLayoutWords<kMulti> oLayout;
};

template <class Family, ulong Code> struct TConcreteLU;

#define VELMORA_DEFINE_COMPLETE_LU_CLASS(name, Family, element, extra)                 \
  class name final : public TUCompleteLU<Family, element> {                            \
   public:                                                                            \
    VELMORA_CLASS_IDENTITY(name)                                                       \
    using TUCompleteLU<Family, element>::TUCompleteLU;                                 \
    name(const name&) = default;                                                       \
    AObject& roClone(CPoolRef& in_rPoolRef) const override {                           \
      return roCloneBlock(*this, in_rPoolRef);                                         \
    }                                                                                  \
    extra                                                                              \
  };                                                                                   \
  static_assert(sizeof(name) == unHeaderBytes(element, 2));                            \
  template <> struct TConcreteLU<Family, element> { using type = name; };

#define VELMORA_DEFINE_LU_GEN_CLASS(name, code, element) \
  VELMORA_DEFINE_COMPLETE_LU_CLASS(name, AUCompleteLUGen, element, )
#define VELMORA_DEFINE_LU_HERM_CLASS(name, code, element)                 \
  VELMORA_DEFINE_COMPLETE_LU_CLASS(name, AUCompleteLUHerm, element,        \
    ulong unGetCholeskyFlag() const override { return aunHeader[1]; })

VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_LU_GEN_CLASS, CUCompleteLUGen, kFamilyCompleteLUGen)
VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_LU_HERM_CLASS, CUCompleteLUHerm, kFamilyCompleteLUHerm)
#undef VELMORA_DEFINE_LU_GEN_CLASS
#undef VELMORA_DEFINE_LU_HERM_CLASS
#undef VELMORA_DEFINE_COMPLETE_LU_CLASS

// Calls f with std::type_identity of the concrete LU class of the family for the element type.
template <class Family, class F>
decltype(auto) VisitConcreteLU(ulong in_unElementType, F&& in_f) {
  switch (in_unElementType) {
    case kElementReal4: return in_f(std::type_identity<typename TConcreteLU<Family, kElementReal4>::type>{});
    case kElementReal8: return in_f(std::type_identity<typename TConcreteLU<Family, kElementReal8>::type>{});
    case kElementRealX: return in_f(std::type_identity<typename TConcreteLU<Family, kElementRealX>::type>{});
    case kElementCompl4: return in_f(std::type_identity<typename TConcreteLU<Family, kElementCompl4>::type>{});
    case kElementCompl8: return in_f(std::type_identity<typename TConcreteLU<Family, kElementCompl8>::type>{});
    default: return in_f(std::type_identity<typename TConcreteLU<Family, kElementComplX>::type>{});
  }
}

}  // namespace velmora
