#pragma once
// The root of every library object (numbers, vectors, matrices, LU and Hessenberg objects).
//
// An object is one flat block of a pool: the class's table pointer, the header fields, then raw
// words inline (elements, limbs, exponent and mantissa words). It owns nothing outside its block
// and no destructor runs when the block is freed.
#include "numbers/number_classes.h"
#include "numbers/type_codes.h"
#include "runtime/types.h"

namespace velmora {

class AObject {
 public:
  // A new object equal to this one in a block taken through the given pool reference: the header
  // is copy-constructed into the block and the inline words after it are copied as bytes.
  virtual AObject& roClone(CPoolRef& in_rPoolRef) const = 0;
  virtual ulong unTypeCode() const = 0;
  // The block's size in bytes on this platform: the header (table pointer included) plus the
  // inline words, rounded up so that a block (or an object embedded after another) stays aligned.
  virtual uint64 unSizeOf() const = 0;
  virtual const char* zClassName() const = 0;
  virtual bool bIsZero() const = 0;
  virtual bool bIsNumber() const;
  virtual bool bIsVector() const;
  virtual bool bIsMatrix() const;
  virtual bool bIsCompleteLU() const;
  virtual bool bIsHessenberg() const;
  virtual bool bIsFloat() const;
  virtual bool bIsReal() const;
  virtual bool bIsFinite() const;

  // Never run on a pool block; present so that a stack temporary of a concrete class is sound.
  virtual ~AObject() = default;

 protected:
  constexpr AObject() = default;
  constexpr AObject(const AObject&) = default;
  // Objects change class or value only through their own operations, never by assignment.
  AObject& operator=(const AObject&) = delete;
};

// Type code and class name of a concrete class, read from the class table.
#define VELMORA_CLASS_IDENTITY(name)                                             \
  static constexpr EClass keClass = EClass::name;                                \
  ulong unTypeCode() const override { return rClassInfo(keClass).unTypeCode; }   \
  const char* zClassName() const override { return rClassInfo(keClass).zName; }

// A finite number of any class: the test used where a finite operand is required.
constexpr bool bIsFiniteNumberCode(ulong in_unTypeCode) {
  return (in_unTypeCode & (kTypeKindMask | kTypeFinite)) == kTypeFinite;
}

// A square matrix, Hermitian ones included.
constexpr bool bIsSquareMatrixCode(ulong in_unTypeCode) {
  return (in_unTypeCode & (kTypeSquare | kTypeKindMask)) == (kTypeSquare | kKindMatrix);
}

}  // namespace velmora
