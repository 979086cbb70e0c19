#pragma once
// Hessenberg objects: a square matrix reduced in place to upper Hessenberg form by elimination
// with interchanges, with the record of the interchanges after the elements. AUHessenbergGen is
// made from a general matrix, AUHessenbergHerm from a Hermitian one; THessenberg gives the twelve
// concrete classes.
//
// The header is the square matrix's own (n, a second word, E and M for the multi-precision
// types), so re-typing is a placement new with those fields; the second word becomes the flags:
// bit 0 a first trailing array of n 32-bit words (never made), bit 1 the interchange record.
// Both arrays lie right after the elements, in that order.
#include "containers/tucontainer.h"
#include "runtime/pool_ref.h"

namespace velmora {

inline constexpr ulong kHessenbergFirstArray = 0x1;
inline constexpr ulong kHessenbergSecondArray = 0x2;

// The layout of a Hessenberg object with the given flags: the square matrix's, then n words per
// trailing array. Sizes and enlargements ask for this.
constexpr SBlockLayout sHessenbergLayout(ulong in_unElementType, ulong in_unE, ulong in_unM,
                                         ulong in_unOrder, ulong in_unFlags) {
  SBlockLayout layout = sMatrixSqGenLayout(in_unElementType, in_unE, in_unM, in_unOrder);
  const ulong unArrays = (in_unFlags & kHessenbergFirstArray) + ((in_unFlags >> 1) & 1);
  layout.unTrailingWords = uint64{in_unOrder} * unArrays;
  return layout;
}

class AUHessenberg : public AObject {
 public:
  using AObject::roClone;

  // True when n = 0.
  bool bIsZero() const override { return unGetDim() == 0; }
  virtual bool bIsComplex() const { return !bIsReal(); }
  // The eigenvalues of the reduced matrix; with out_ppZ a matrix of eigenvectors too. Consumes
  // the object on success (its block is left without data bytes).
  virtual AUVector& roFindEigenValues(AUMatrix** out_ppZ) = 0;
  virtual uint64 unGetCount() const = 0;
  // The shared element-type object aimed at element (1, 1), stride 1, no increment.
  virtual AIsotop& roAtom() const = 0;
  virtual ulong unGetDim() const = 0;
  virtual bool bHasFirstArray() const = 0;
  virtual bool bHasSecondArray() const = 0;
  // Setting a bit whose array the block has no room for is refused (zb::CIllegalOperandType),
  // so that the size never reaches past the block.
  virtual void SetFirstArray(bool in_bPresent) = 0;
  virtual void SetSecondArray(bool in_bPresent) = 0;
  virtual ulong unHeaderSize() const = 0;
  virtual ulong unElementSize() const = 0;

  // The interchange record (n 32-bit words); null when flag bit 1 is clear.
  ulong* piLastArray() const;
  virtual ulong unGetFlags() const = 0;
  virtual void* pvElements() const = 0;

 protected:
  constexpr AUHessenberg() = default;
  constexpr AUHessenberg(const AUHessenberg&) = default;
  // Sets or clears one flag bit; setting checks the block's room first.
  virtual void SetFlag(ulong in_unBit, bool in_bPresent, const char* in_zLocation) = 0;
};

class AUHessenbergGen : public AUHessenberg {
 public:
  AUVector& roFindEigenValues(AUMatrix** out_ppZ) override;

  // The block (a square general matrix of io_rIsotop's element type) re-typed in place as the
  // general Hessenberg class; nothing else of it changes. Null for a missing block or a code
  // outside 0..5.
  static AUHessenbergGen* roMake(AIsotop& in_rIsotop, void* in_pvBlock);

 protected:
  constexpr AUHessenbergGen() = default;
  constexpr AUHessenbergGen(const AUHessenbergGen&) = default;
};

class AUHessenbergHerm : public AUHessenberg {
 public:
  AUVector& roFindEigenValues(AUMatrix** out_ppZ) override;

 protected:
  constexpr AUHessenbergHerm() = default;
  constexpr AUHessenbergHerm(const AUHessenbergHerm&) = default;
};

// The one body of the twelve concrete classes, laid out as the square matrix (TUContainer).
template <class Family, ulong Code>
class THessenberg : public Family {
 public:
  static constexpr bool kMulti = bIsMultiElement(Code);
  static constexpr uint64 kHeaderBytes = unHeaderBytes(Code, 2);

  THessenberg(ulong in_unOrder, ulong in_unFlags, ulong in_unE, ulong in_unM)
      : aunHeader{in_unOrder, in_unFlags}, oLayout(in_unE, in_unM) {}
  THessenberg(const THessenberg&) = default;

  SBlockLayout sLayout() const {
    return sHessenbergLayout(Code, oLayout.unExponentWords, oLayout.unMantissaWords, aunHeader[0],
                             aunHeader[1]);
  }
  uint64 unSizeOf() const override { return sLayout().unBlockBytes(); }
  uint64 unGetCount() const override { return sLayout().unCount; }
  ulong unGetDim() const override { return aunHeader[0]; }
  ulong unGetFlags() const override { return aunHeader[1]; }
  bool bHasFirstArray() const override { return (aunHeader[1] & kHessenbergFirstArray) != 0; }
  bool bHasSecondArray() const override { return (aunHeader[1] & kHessenbergSecondArray) != 0; }
  void SetFirstArray(bool in_bPresent) override {
    SetFlag(kHessenbergFirstArray, in_bPresent, "AUHessenberg::SetFirstArray");
  }
  void SetSecondArray(bool in_bPresent) override {
    SetFlag(kHessenbergSecondArray, in_bPresent, "AUHessenberg::SetSecondArray");
  }
  ulong unHeaderSize() const override { return static_cast<ulong>(kHeaderBytes); }
  ulong unElementSize() const override { return static_cast<ulong>(sLayout().unElement); }
  void* pvElements() const override {
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) + kHeaderBytes;
  }
  AIsotop& roAtom() const override {
    auto& rShared = rSharedIsotop<Code>();
    if constexpr (kMulti) rShared.SetLayout(oLayout.unExponentWords, oLayout.unMantissaWords);
    return rShared.roSetAtom(pvElements(), 1, 0);
  }
  ulong unExponentWords() const { return oLayout.unExponentWords; }
  ulong unMantissaWords() const { return oLayout.unMantissaWords; }

 protected:
  void SetFlag(ulong in_unBit, bool in_bPresent, const char* in_zLocation) override;

  ulong aunHeader[2];
  [[no_unique_address]] TLayoutWords<kMulti> oLayout;
};

template <class Family, ulong Code> struct TConcreteHessenberg;

#define VELMORA_DEFINE_HESSENBERG_CLASS(name, Family, element)                         \
  class name final : public THessenberg<Family, element> {                             \
   public:                                                                             \
    VELMORA_CLASS_IDENTITY(name)                                                       \
    using THessenberg<Family, element>::THessenberg;                                   \
    name(const name&) = default;                                                       \
    AObject& roClone(CPoolRef& in_rPoolRef) const override {                           \
      return roCloneBlock(*this, in_rPoolRef);                                         \
    }                                                                                  \
  };                                                                                   \
  static_assert(sizeof(name) == unHeaderBytes(element, 2));                            \
  template <> struct TConcreteHessenberg<Family, element> { using type = name; };

#define VELMORA_DEFINE_HESSENBERG_GEN_CLASS(name, code, element) \
  VELMORA_DEFINE_HESSENBERG_CLASS(name, AUHessenbergGen, element)
#define VELMORA_DEFINE_HESSENBERG_HERM_CLASS(name, code, element) \
  VELMORA_DEFINE_HESSENBERG_CLASS(name, AUHessenbergHerm, element)

VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_HESSENBERG_GEN_CLASS, CUHessenbergGen, kFamilyHessenbergGen)
VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_HESSENBERG_HERM_CLASS, CUHessenbergHerm, kFamilyHessenbergHerm)
#undef VELMORA_DEFINE_HESSENBERG_GEN_CLASS
#undef VELMORA_DEFINE_HESSENBERG_HERM_CLASS
#undef VELMORA_DEFINE_HESSENBERG_CLASS

// Places the Hessenberg class of the family for the element type at the block, with the header
// fields given (read before, as the block's old class had them).
template <class Family>
Family& roRetypeAsHessenberg(ulong in_unElementType, void* in_pvBlock, ulong in_unOrder,
                             ulong in_unFlags, ulong in_unE, ulong in_unM);

// The allocation class of a reduction or a search: switched to the block's own class when the
// reference's current one differs, for the guard's scope.
class CBlockClassGuard {
 public:
  CBlockClassGuard(CPoolRef& io_rRef, void* in_pvBlock);
  ~CBlockClassGuard() {
    if (bToggled) rRef.ToggleClass();
  }
  CBlockClassGuard(const CBlockClassGuard&) = delete;
  CBlockClassGuard& operator=(const CBlockClassGuard&) = delete;

 private:
  CPoolRef& rRef;
  bool bToggled;
};

}  // namespace velmora
