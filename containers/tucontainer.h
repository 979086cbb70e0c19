#pragma once
// The one body of the 24 concrete container classes: a family (vector, rectangular, square
// general, square Hermitian) and an element type fix the header words and the layout; the class
// itself only names the result. A block is made by testing the source, sizing in 64 bits,
// allocating, constructing the header by placement new and filling the elements, in that order.
#include <type_traits>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/container_layout.h"
#include "elements/isotop.h"
#include "elements/kernels/isotop_kernel.h"
#include "mpcore/quark_head.h"
#include "runtime/pool_ref.h"

namespace velmora {

// The shared element-type object of an element-type code, as its own class.
inline AIsotop* const apSharedIsotops[] = {&theIsotopReal4,  &theIsotopReal8,  &theIsotopRealX,
                                           &theIsotopCompl4, &theIsotopCompl8, &theIsotopComplX};
template <ulong Code>
typename TIsotopOfCode<Code>::Type& rSharedIsotop() {
  return static_cast<typename TIsotopOfCode<Code>::Type&>(*apSharedIsotops[Code]);
}

// The multi-precision layout of an element-type object ({0, 0} for single and double).
UQuarkHead sLayoutOf(const AIsotop& in_rIsotop);
// Copies a view over another object of the same element-type class.
void AimLike(AIsotop& io_rTarget, const AIsotop& in_rView);

// The families: header words, base class, layout.
struct SVectorFamily {
  static constexpr ulong kWords = 1;
  static constexpr bool kHermitian = false;
  template <ulong Code>
  using TBase = std::conditional_t<bIsComplexElement(Code), AUVectorCompl, AUVectorReal>;
  static constexpr SBlockLayout sLayout(ulong in_unType, ulong in_unE, ulong in_unM,
                                        const ulong* in_punWords) {
    return sVectorLayout(in_unType, in_unE, in_unM, in_punWords[0]);
  }
};
// The matrix families differ in their shape class, in how the header words count the stored
// elements, and in whether a full source matrix is packed.
template <class Shape, bool Hermitian, SBlockLayout (*Layout)(ulong, ulong, ulong, const ulong*)>
struct TMatrixFamily {
  static constexpr ulong kWords = 2;
  static constexpr bool kHermitian = Hermitian;
  template <ulong>
  using TBase = Shape;
  static constexpr SBlockLayout sLayout(ulong in_unType, ulong in_unE, ulong in_unM,
                                        const ulong* in_punWords) {
    return Layout(in_unType, in_unE, in_unM, in_punWords);
  }
};
constexpr SBlockLayout sRectOfWords(ulong in_unType, ulong in_unE, ulong in_unM, const ulong* in_pun) {
  return sMatrixRectLayout(in_unType, in_unE, in_unM, in_pun[0], in_pun[1]);
}
constexpr SBlockLayout sSqGenOfWords(ulong in_unType, ulong in_unE, ulong in_unM, const ulong* in_pun) {
  return sMatrixSqGenLayout(in_unType, in_unE, in_unM, in_pun[0]);
}
constexpr SBlockLayout sSqHermOfWords(ulong in_unType, ulong in_unE, ulong in_unM, const ulong* in_pun) {
  return sMatrixSqHermLayout(in_unType, in_unE, in_unM, in_pun[0]);
}
using SMatrixRectFamily = TMatrixFamily<AUMatrixRect, false, sRectOfWords>;
using SMatrixSqGenFamily = TMatrixFamily<AUMatrixSqGen, false, sSqGenOfWords>;
using SMatrixSqHermFamily = TMatrixFamily<AUMatrixSqHerm, true, sSqHermOfWords>;

// How a new block's elements are filled, and the checks before any of it: the size (too large,
// zb::CHeapOverflow) and a float or double source (zb::CInvalidData on a NaN, an infinity or a
// denormal), both with the location text in_zClass "::" in_zWhat. A Hermitian matrix from an
// unpacked source tests all n·n source values and stores the upper triangle column by column.
struct SElementFill {
  ulong unElementType;
  SBlockLayout oLayout;
  ulong unHermitianOrder;  // the order when the source is a full n by n matrix, else 0
  bool bUnpacked;
};
void CheckNewElements(const SElementFill& in_rFill, const void* in_pvSource, const char* in_zClass,
                      const char* in_zWhat);
void FillElements(const SElementFill& in_rFill, void* out_pvElements, const void* in_pvSource);

template <bool Multi>
struct TLayoutWords {
  constexpr TLayoutWords(ulong, ulong) {}
  static constexpr ulong unExponentWords = 0;
  static constexpr ulong unMantissaWords = 0;
};
template <>
struct TLayoutWords<true> : UQuarkHead {
  using UQuarkHead::UQuarkHead;
};

template <class Family, ulong Code>
class TUContainer : public Family::template TBase<Code> {
 public:
  static constexpr ulong kElementType = Code;
  static constexpr bool kMulti = bIsMultiElement(Code);
  static constexpr uint64 kHeaderBytes = unHeaderBytes(Code, Family::kWords);
  using Base = typename Family::template TBase<Code>;
  using Base::operator=;

  // Writes the header words: the second one only where the family has it; E and M only for the
  // multi-precision types.
  TUContainer(ulong in_unWord1, ulong in_unWord2, ulong in_unE, ulong in_unM)
      : oLayout(in_unE, in_unM) {
    aunHeader[0] = in_unWord1;
    if constexpr (Family::kWords > 1) aunHeader[1] = in_unWord2;
  }
  TUContainer(const TUContainer&) = default;

  uint64 unSizeOf() const override { return sLayout().unBlockBytes(); }
  void* pvElements() const override {
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) + kHeaderBytes;
  }
  AIsotop& roAtom(slong in_sStride, slong in_sIncrement) const override {
    auto& rShared = rSharedIsotop<Code>();
    if constexpr (kMulti) rShared.SetLayout(oLayout.unExponentWords, oLayout.unMantissaWords);
    return rShared.roSetAtom(pvElements(), in_sStride, in_sIncrement);
  }

  ulong unExponentWords() const { return oLayout.unExponentWords; }
  ulong unMantissaWords() const { return oLayout.unMantissaWords; }
  // The header words (for a square matrix: n and its second word), as an LU re-typing keeps them.
  ulong unGetHeaderWord(ulong in_unIndex) const { return aunHeader[in_unIndex]; }
  SBlockLayout sLayout() const {
    return Family::sLayout(Code, oLayout.unExponentWords, oLayout.unMantissaWords, aunHeader);
  }

  // A new object of the concrete class T through the pool reference, from raw element data (null:
  // all zero); the header words as for the constructor.
  template <class T>
  static T& roConstruct(CPoolRef& in_rPoolRef, ulong in_unWord1, ulong in_unWord2, ulong in_unE,
                        ulong in_unM, const void* in_pvSource, bool in_bPacked) {
    static_assert(sizeof(T) == kHeaderBytes && std::is_base_of_v<TUContainer, T>);
    const ulong aunWords[2] = {in_unWord1, in_unWord2};
    const SElementFill fill = sFill(Family::sLayout(Code, in_unE, in_unM, aunWords), in_unWord1,
                                    in_bPacked);
    const char* zClass = rClassInfo(T::keClass).zName;
    CheckNewElements(fill, in_pvSource, zClass, zClass);
    void* pvBlock = pvPoolAlloc(in_rPoolRef, fill.oLayout.unBlockBytes());
    T* pNew = ::new (pvBlock) T(in_unWord1, in_unWord2, in_unE, in_unM);
    FillElements(fill, pNew->pvElements(), in_pvSource);
    return *pNew;
  }

 protected:
  // Overwrites every stored element (a source that fails the test changes nothing).
  void Load(const void* in_pvSource, bool in_bPacked, const char* in_zLoader) {
    const SElementFill fill = sFill(sLayout(), aunHeader[0], in_bPacked);
    CheckNewElements(fill, in_pvSource, this->zClassName(), in_zLoader);
    FillElements(fill, pvElements(), in_pvSource);
  }

  ulong aunHeader[Family::kWords];
  [[no_unique_address]] TLayoutWords<kMulti> oLayout;

 private:
  static SElementFill sFill(const SBlockLayout& in_rLayout, ulong in_unOrder, bool in_bPacked) {
    const bool bUnpacked = Family::kHermitian && !in_bPacked;
    return {Code, in_rLayout, bUnpacked ? in_unOrder : 0, bUnpacked};
  }
};

// The concrete class of a family and an element-type code.
template <class Family, ulong Code> struct TConcreteClass;

// Calls f with std::type_identity of the concrete class of the family for the element type.
template <class Family, class F>
decltype(auto) VisitConcrete(ulong in_unElementType, F&& in_f) {
  switch (in_unElementType) {
    case kElementReal4: return in_f(std::type_identity<typename TConcreteClass<Family, kElementReal4>::type>{});
    case kElementReal8: return in_f(std::type_identity<typename TConcreteClass<Family, kElementReal8>::type>{});
    case kElementRealX: return in_f(std::type_identity<typename TConcreteClass<Family, kElementRealX>::type>{});
    case kElementCompl4: return in_f(std::type_identity<typename TConcreteClass<Family, kElementCompl4>::type>{});
    case kElementCompl8: return in_f(std::type_identity<typename TConcreteClass<Family, kElementCompl8>::type>{});
    default: return in_f(std::type_identity<typename TConcreteClass<Family, kElementComplX>::type>{});
  }
}

// A new container of the family for the element type of io_rIsotop, which is then left aimed at
// all its stored elements as one run (stride 1, no increment).
template <class Family, class Result>
Result& roMakeOfFamily(AIsotop& io_rIsotop, ulong in_unWord1, ulong in_unWord2,
                       const void* in_pvSource, bool in_bPacked, CPoolRef& in_rPoolRef) {
  const UQuarkHead layout = sLayoutOf(io_rIsotop);
  Result& rNew = VisitConcrete<Family>(io_rIsotop.unElementType(), [&](auto in_type) -> Result& {
    using T = typename decltype(in_type)::type;
    return T::template roConstruct<T>(in_rPoolRef, in_unWord1, in_unWord2, layout.unExponentWords,
                                      layout.unMantissaWords, in_pvSource, in_bPacked);
  });
  AimLike(io_rIsotop, rNew.roAtom(1, 0));
  return rNew;
}

// What every concrete class declares: identity, constructor, clone and the machine-integer
// operators of the family's tables.
#define VELMORA_CONCRETE_CONTAINER_COMMON(name, Family, element)                       \
  VELMORA_CLASS_IDENTITY(name)                                                         \
  using TUContainer<Family, element>::TUContainer;                                     \
  name(const name&) = default;                                                         \
  AObject& roClone(CPoolRef& in_rPoolRef) const override {                             \
    return roCloneBlock(*this, in_rPoolRef);                                           \
  }

#define VELMORA_CONCRETE_CLASS_OF(name, Family, element) \
  template <> struct TConcreteClass<Family, element> { using type = name; };

}  // namespace velmora
