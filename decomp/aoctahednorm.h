#pragma once
// Row-norm tables for scaled partial pivoting: one weight per row, the sum of |re| + |im| of the
// row's elements, inverted before the pivot searches. Pool blocks outside the object tree (no
// type code): a table pointer, n, the inverted and zero-row flags, then the weights (doubles for
// single- and double-precision elements; COctahedNorm8 adds a power-of-two scale counter per
// row, so that overflowing sums and products are rescaled instead of lost).
#include "elements/isotop.h"
#include "runtime/pool_ref.h"
#include "runtime/types.h"

namespace velmora {

class AOctahedNorm {
 public:
  virtual uint64 unSizeOf() const = 0;
  virtual const char* zClassName() const = 0;
  // Adds the magnitudes of the m elements of the run to weight i; true when it is zero after.
  virtual bool SetRowNorm(ulong in_unCount, ulong in_unRow, AIsotop& in_rRun) = 0;
  // Every weight becomes its reciprocal (a zero one the largest value); true when one was zero.
  virtual bool bInvert() = 0;
  virtual void SwapRows(ulong in_unI, ulong in_unJ) = 0;
  // The row p in [k, l] of the largest |a_p|·w_p, the first of equal maxima.
  virtual ulong unFindPivot(ulong in_unFirst, ulong in_unLast, AIsotop& in_rRun) = 0;
  // 1/(ε·w_i) of an un-inverted table into the target element (its real part).
  virtual void roRowTolerance(ulong in_unRow, AIsotop& io_rTarget) = 0;

  // The table class of the element type of in_rIsotop, n zero weights, through the reference.
  static AOctahedNorm& roMake(AIsotop& in_rIsotop, ulong in_unRows, CPoolRef& in_rPoolRef);

  ulong unGetRows() const { return unRows; }

 protected:
  explicit AOctahedNorm(ulong in_unRows) : unRows(in_unRows) {}
  AOctahedNorm(const AOctahedNorm&) = delete;
  AOctahedNorm& operator=(const AOctahedNorm&) = delete;
  ~AOctahedNorm() = default;

  ulong unRows;
  unsigned char bInverted = 0;
  unsigned char bZeroRow = 1;
};

}  // namespace velmora
