#pragma once
// Element-type objects: small views of runs of vector and matrix elements whose class fixes the
// element type (real or complex; single, double or multi-precision). Containers and numbers aim
// one of the six global instances at their storage, copy it by bytes (unSizeOfA or unSizeOfN)
// and work on the copy. An object owns nothing and has no destructor of its own.
#include <cstddef>

#include "elements/isotop_groups.h"
#include "elements/isotop_single_ops.h"
#include "elements/isotop_walk.h"
#include "mpcore/quark_head.h"
#include "numbers/type_codes.h"
#include "runtime/types.h"
#include "runtime/word_buffer.h"

namespace velmora {

class AIsotop;
class CIsotopReal4;
class CIsotopReal8;
class CIsotopRealX;
class CIsotopCompl4;
class CIsotopCompl8;
class CIsotopComplX;

// The second stages of the result-type group, one per element-type class of the caller.
#define VELMORA_OVER_ISOTOPS(X) \
  X(CIsotopComplX)              \
  X(CIsotopCompl8)              \
  X(CIsotopCompl4)              \
  X(CIsotopRealX)               \
  X(CIsotopReal8)               \
  X(CIsotopReal4)

class AIsotop {
 public:
  virtual uint64 unSizeOfA() const = 0;
  virtual const char* zClassName() const = 0;
  virtual uint64 unSizeOfN() const = 0;
  // Strides and increments are given in elements and stored in storage units.
  virtual AIsotop& roSetAtom(void* in_pvFirst, slong in_sStride, slong in_sIncrement) = 0;
  virtual AIsotop& roSetPointer(void* in_pvElement) = 0;
  virtual AIsotop& roSetStride(slong in_sStride, slong in_sIncrement) = 0;
  virtual ulong unGetPosition() const = 0;
  virtual bool bIsReal() const = 0;
  virtual bool bIsZeroN() const = 0;
  virtual ulong unElementType() const = 0;
  virtual ulong unElementSize() const = 0;
  virtual void* pvGetElement(ulong in_unIndex) const = 0;
  virtual bool bIsAt(const void* in_pvElement) const = 0;
  virtual ulong unGetExponentLength() const = 0;
  virtual ulong unGetMantissaLength() const = 0;
  // Position operations move the current element by whole adjacent elements, whatever the
  // stride; each returns the object itself (the postfix forms too).
  virtual AIsotop& operator++(int) = 0;
  virtual AIsotop& operator++() = 0;
  virtual AIsotop& operator--(int) = 0;
  virtual AIsotop& operator--() = 0;
  virtual AIsotop& operator+=(int in_iCount) = 0;
  virtual AIsotop& operator-=(int in_iCount) = 0;
  virtual AIsotop& roSetPosition(ulong in_unIndex) = 0;
  VELMORA_ISOTOP_RUN_OPS(VELMORA_ISOTOP_DECLARE_PURE)

  virtual AIsotop& roGetRealIsotop() = 0;
  virtual AIsotop& roGetComplexIsotop() = 0;
  virtual AIsotop& roGetWiderIsotop() = 0;
  VELMORA_ISOTOP_EXPORT_OPS(VELMORA_ISOTOP_DECLARE_PURE)

  // The element type of a result of this and the other: A.roGetResultIsotop(B) asks B's
  // overload for A's class.
  virtual AIsotop& roGetResultIsotop(AIsotop& in_rOther) = 0;
#define VELMORA_ISOTOP_HELP_RESULT(cls) virtual AIsotop& roHelpGetResultIsotop(cls& in_rCaller) = 0;
  VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_HELP_RESULT)
#undef VELMORA_ISOTOP_HELP_RESULT
  VELMORA_ISOTOP_ELEMENT_OPS(VELMORA_ISOTOP_DECLARE_PURE)

  // The 43 operation groups (elements/isotop_groups.h): each its dispatcher, then B's overloads
  // for the six classes of A.
#define VELMORA_ISOTOP_GROUP_PURE(ctx, result, group, help, shape, rule, twin, refusal, text) \
  virtual result group VELMORA_ISOTOP_DISPATCH_PARAMS_##shape = 0;                            \
  virtual result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopComplX) = 0;                  \
  virtual result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopCompl8) = 0;                  \
  virtual result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopCompl4) = 0;                  \
  virtual result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopRealX) = 0;                   \
  virtual result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopReal8) = 0;                   \
  virtual result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopReal4) = 0;
  VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_GROUP_PURE, _)
#undef VELMORA_ISOTOP_GROUP_PURE

 protected:
  constexpr AIsotop() = default;
  constexpr AIsotop(const AIsotop&) = default;
  AIsotop& operator=(const AIsotop&) = default;
  ~AIsotop() = default;
};

class AIsotopReal : public AIsotop {
 public:
  bool bIsReal() const override { return true; }

 protected:
  constexpr AIsotopReal() = default;
  constexpr AIsotopReal(const AIsotopReal&) = default;
  ~AIsotopReal() = default;
};

class AIsotopCompl : public AIsotop {
 public:
  bool bIsReal() const override { return false; }

 protected:
  constexpr AIsotopCompl() = default;
  constexpr AIsotopCompl(const AIsotopCompl&) = default;
  ~AIsotopCompl() = default;
};

// The position operations of both families, over their roMoveBy (whole elements).
#define VELMORA_ISOTOP_POSITION_OPS                                                        \
  AIsotop& operator++(int) override { return roMoveBy(1); }                                \
  AIsotop& operator++() override { return roMoveBy(1); }                                   \
  AIsotop& operator--(int) override { return roMoveBy(-1); }                               \
  AIsotop& operator--() override { return roMoveBy(-1); }                                  \
  AIsotop& operator+=(int in_iCount) override { return roMoveBy(in_iCount); }              \
  AIsotop& operator-=(int in_iCount) override { return roMoveBy(-sint64{in_iCount}); }

// The four single and double classes: one machine component type, one or two parts.
template <class Base, class Part, ulong Code, int Parts>
class TIsotopMachine : public Base {
 public:
  constexpr TIsotopMachine() = default;
  constexpr TIsotopMachine(const TIsotopMachine&) = default;

  static constexpr ulong kElementType = Code;
  static constexpr ulong kUnit = Parts;

  // The table pointer and the current element pointer.
  uint64 unSizeOfN() const override { return 2 * sizeof(void*); }
  AIsotop& roSetAtom(void* in_pvFirst, slong in_sStride, slong in_sIncrement) override {
    pvCurrent = pvBase = in_pvFirst;
    return roSetStride(in_sStride, in_sIncrement);
  }
  AIsotop& roSetPointer(void* in_pvElement) override {
    pvCurrent = in_pvElement;
    return *this;
  }
  AIsotop& roSetStride(slong in_sStride, slong in_sIncrement) override {
    sStride = static_cast<slong>(in_sStride * static_cast<slong>(kUnit));
    sIncrement = static_cast<slong>(in_sIncrement * static_cast<slong>(kUnit));
    return *this;
  }
  ulong unGetPosition() const override {
    return static_cast<ulong>((static_cast<const char*>(pvCurrent) - static_cast<const char*>(pvBase)) /
                              static_cast<long>(sizeof(Part) * Parts));
  }
  bool bIsZeroN() const override {
    const Part* p = static_cast<const Part*>(pvCurrent);
    for (int i = 0; i < Parts; ++i)
      if (!(p[i] == Part(0))) return false;
    return true;
  }
  ulong unElementType() const override { return Code; }
  ulong unElementSize() const override { return static_cast<ulong>(sizeof(Part) * Parts); }
  void* pvGetElement(ulong in_unIndex) const override {
    return static_cast<char*>(pvBase) + uint64{in_unIndex} * sizeof(Part) * Parts;
  }
  bool bIsAt(const void* in_pvElement) const override { return pvCurrent == in_pvElement; }
  ulong unGetExponentLength() const override { return sizeof(Part) == 4 ? 8 : 11; }
  ulong unGetMantissaLength() const override { return sizeof(Part) == 4 ? 24 : 53; }
  VELMORA_ISOTOP_POSITION_OPS
  AIsotop& roSetPosition(ulong in_unIndex) override {
    pvCurrent = pvGetElement(in_unIndex);
    return *this;
  }

  // The run that starts at the current element, in components.
  SRun<Part> sRun() const { return {static_cast<Part*>(pvCurrent), sStride, sIncrement}; }

  void* pvCurrent = nullptr;
  void* pvBase = nullptr;
  slong sStride = static_cast<slong>(kUnit);
  slong sIncrement = 0;

 protected:
  ~TIsotopMachine() = default;

 private:
  AIsotop& roMoveBy(sint64 in_sElements) {
    pvCurrent = static_cast<Part*>(pvCurrent) + in_sElements * Parts;
    return *this;
  }
};

// The two multi-precision classes: the layout {E, M} leads the fields, so that it serves as the
// descriptor of a view of the current element.
template <class Base, ulong Code, int Parts>
class TIsotopMulti : public Base {
 public:
  constexpr TIsotopMulti() = default;
  constexpr TIsotopMulti(const TIsotopMulti&) = default;

  static constexpr ulong kElementType = Code;

  // The table pointer, the current element pointer, E, M and the words per element.
  uint64 unSizeOfN() const override { return sizeof(void*) * 2 + 3 * sizeof(ulong); }
  AIsotop& roSetAtom(void* in_pvFirst, slong in_sStride, slong in_sIncrement) override {
    pvCurrent = pvBase = in_pvFirst;
    return roSetStride(in_sStride, in_sIncrement);
  }
  AIsotop& roSetPointer(void* in_pvElement) override {
    pvCurrent = in_pvElement;
    return *this;
  }
  AIsotop& roSetStride(slong in_sStride, slong in_sIncrement) override {
    sStride = static_cast<slong>(in_sStride * static_cast<slong>(unWordsPerElement));
    sIncrement = static_cast<slong>(in_sIncrement * static_cast<slong>(unWordsPerElement));
    return *this;
  }
  ulong unGetPosition() const override {
    return static_cast<ulong>((static_cast<const ulong*>(pvCurrent) - static_cast<const ulong*>(pvBase)) /
                              static_cast<long>(unWordsPerElement));
  }
  bool bIsZeroN() const override {
    const ulong* pu = static_cast<const ulong*>(pvCurrent);
    for (int i = 0; i < Parts; ++i)
      if (pu[uint64(i) * head.unGetWords() + head.unExponentWords] != 0) return false;
    return true;
  }
  ulong unElementType() const override { return Code; }
  ulong unElementSize() const override { return 4 * unWordsPerElement; }
  void* pvGetElement(ulong in_unIndex) const override {
    return static_cast<ulong*>(pvBase) + uint64{in_unIndex} * unWordsPerElement;
  }
  bool bIsAt(const void* in_pvElement) const override { return pvCurrent == in_pvElement; }
  ulong unGetExponentLength() const override { return 32 * head.unExponentWords; }
  ulong unGetMantissaLength() const override { return 32 * head.unMantissaWords; }
  VELMORA_ISOTOP_POSITION_OPS
  AIsotop& roSetPosition(ulong in_unIndex) override {
    pvCurrent = pvGetElement(in_unIndex);
    return *this;
  }

  // The run that starts at the current element, in 32-bit words.
  SRun<ulong> sRun() const { return {static_cast<ulong*>(pvCurrent), sStride, sIncrement}; }

  // Sets E, M and the words per element, nothing else.
  void SetLayout(ulong in_unExponentWords, ulong in_unMantissaWords) {
    head = UQuarkHead(in_unExponentWords, in_unMantissaWords);
    unWordsPerElement = static_cast<ulong>(Parts) * (in_unExponentWords + in_unMantissaWords);
  }

  void* pvCurrent = nullptr;
  UQuarkHead head{1, 1};
  ulong unWordsPerElement = 2 * Parts;
  void* pvBase = nullptr;
  slong sStride = 2 * Parts;
  slong sIncrement = 0;

 protected:
  ~TIsotopMulti() = default;

 private:
  AIsotop& roMoveBy(sint64 in_sElements) {
    pvCurrent = static_cast<ulong*>(pvCurrent) + in_sElements * sint64{unWordsPerElement};
    return *this;
  }
};

#define VELMORA_ISOTOP_COMMON(cls)                                                           \
  static constexpr const char kClassName[] = #cls;                                           \
  uint64 unSizeOfA() const override { return sizeof(cls); }                                  \
  const char* zClassName() const override { return kClassName; }                             \
  VELMORA_ISOTOP_RUN_OPS(VELMORA_ISOTOP_DECLARE_OVERRIDE)                                    \
  AIsotop& roGetRealIsotop() override;                                                       \
  AIsotop& roGetComplexIsotop() override;                                                    \
  AIsotop& roGetWiderIsotop() override;                                                      \
  VELMORA_ISOTOP_EXPORT_OPS(VELMORA_ISOTOP_DECLARE_OVERRIDE)                                 \
  AIsotop& roGetResultIsotop(AIsotop& in_rOther) override {                                  \
    return in_rOther.roHelpGetResultIsotop(*this);                                           \
  }                                                                                          \
  VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_HELP_RESULT_OVERRIDE)                                  \
  VELMORA_ISOTOP_ELEMENT_OPS(VELMORA_ISOTOP_DECLARE_OVERRIDE)                                \
  VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_GROUP_OVERRIDE, _)

#define VELMORA_ISOTOP_HELP_RESULT_OVERRIDE(cls) \
  AIsotop& roHelpGetResultIsotop(cls& in_rCaller) override;

// A group's dispatcher calls B's overload for this class; the overloads are defined per
// precision pair in elements/kernels/ (elements/isotop_dispatch.h).
#define VELMORA_ISOTOP_GROUP_OVERRIDE(ctx, result, group, help, shape, rule, twin, refusal, text) \
  result group VELMORA_ISOTOP_DISPATCH_PARAMS_##shape override {                                 \
    return io_rB.help VELMORA_ISOTOP_DISPATCH_ARGS_##shape;                                      \
  }                                                                                              \
  result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopComplX) override;                        \
  result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopCompl8) override;                        \
  result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopCompl4) override;                        \
  result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopRealX) override;                         \
  result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopReal8) override;                         \
  result help VELMORA_ISOTOP_HELP_PARAMS_##shape(CIsotopReal4) override;

class CIsotopReal4 final : public TIsotopMachine<AIsotopReal, float, kElementReal4, 1> {
 public:
  VELMORA_ISOTOP_COMMON(CIsotopReal4)
};
class CIsotopReal8 final : public TIsotopMachine<AIsotopReal, double, kElementReal8, 1> {
 public:
  VELMORA_ISOTOP_COMMON(CIsotopReal8)
};
class CIsotopRealX final : public TIsotopMulti<AIsotopReal, kElementRealX, 1> {
 public:
  VELMORA_ISOTOP_COMMON(CIsotopRealX)
};
class CIsotopCompl4 final : public TIsotopMachine<AIsotopCompl, float, kElementCompl4, 2> {
 public:
  VELMORA_ISOTOP_COMMON(CIsotopCompl4)
};
class CIsotopCompl8 final : public TIsotopMachine<AIsotopCompl, double, kElementCompl8, 2> {
 public:
  VELMORA_ISOTOP_COMMON(CIsotopCompl8)
};
class CIsotopComplX final : public TIsotopMulti<AIsotopCompl, kElementComplX, 2> {
 public:
  VELMORA_ISOTOP_COMMON(CIsotopComplX)
};

// A private element-type object of any class, held by value: a copy-constructed object rather
// than a byte copy, so that its class may change (to a wider or another element type) without
// writing one class's table pointer over another's or past a smaller object's end.
class CIsotopCopy {
 public:
  explicit CIsotopCopy(const AIsotop& in_rSource) { Assign(in_rSource); }
  CIsotopCopy(const CIsotopCopy& in_rOther) { Assign(*in_rOther); }
  CIsotopCopy& operator=(const CIsotopCopy& in_rOther) { return Assign(*in_rOther); }
  CIsotopCopy& Assign(const AIsotop& in_rSource);

  AIsotop& operator*() const { return *pIsotop; }
  AIsotop* operator->() const { return pIsotop; }

 private:
  static constexpr std::size_t kBytes = sizeof(CIsotopComplX) > sizeof(CIsotopCompl8)
                                            ? sizeof(CIsotopComplX)
                                            : sizeof(CIsotopCompl8);
  alignas(8) unsigned char aStorage[kBytes];
  AIsotop* pIsotop = nullptr;
};

// The element a view is aimed at. Position-based access (pvGetElement(unGetPosition())) is wrong
// for a view aimed by pointer, whose base is another run's or none.
inline void* pvCurrentElement(const AIsotop& in_r) {
  switch (in_r.unElementType()) {
    case kElementReal4: return static_cast<const CIsotopReal4&>(in_r).pvCurrent;
    case kElementReal8: return static_cast<const CIsotopReal8&>(in_r).pvCurrent;
    case kElementRealX: return static_cast<const CIsotopRealX&>(in_r).pvCurrent;
    case kElementCompl4: return static_cast<const CIsotopCompl4&>(in_r).pvCurrent;
    case kElementCompl8: return static_cast<const CIsotopCompl8&>(in_r).pvCurrent;
    default: return static_cast<const CIsotopComplX&>(in_r).pvCurrent;
  }
}

// The six shared instances (start as views of adjacent elements that point nowhere; the
// multi-precision ones with layout {1, 1}) and the layer's scratch words.
extern constinit CIsotopReal4 theIsotopReal4;
extern constinit CIsotopReal8 theIsotopReal8;
extern constinit CIsotopRealX theIsotopRealX;
extern constinit CIsotopCompl4 theIsotopCompl4;
extern constinit CIsotopCompl8 theIsotopCompl8;
extern constinit CIsotopComplX theIsotopComplX;
extern constinit CWordBuffer theIsotopScratch;

// The factory: the instance for an exponent and a mantissa length in bits, real or complex; a
// multi-precision instance is reconfigured to the words those lengths need.
AIsotop& roGetIsotop(ulong in_unExponentBits, ulong in_unMantissaBits, bool in_bReal);

}  // namespace velmora
