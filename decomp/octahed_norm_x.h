#pragma once
// The row-norm table of multi-precision elements (decomp/octahed_norm_x.cpp).
#include "containers/tucontainer.h"
#include "decomp/aoctahednorm.h"
#include "mpcore/quark_head.h"

namespace velmora {

class COctahedNormX final : public AOctahedNorm {
 public:
  // The table pointer, n, the two flags, then E + 1, M and the words per weight.
  static constexpr uint64 kHeader = unRoundToBlock(8 + 4 + 2 + 2 + 12);
  COctahedNormX(ulong in_unRows, ulong in_unE, ulong in_unM);
  static uint64 unBytes(ulong n, ulong in_unE, ulong in_unM);
  uint64 unSizeOf() const override {
    return unBytes(unRows, head.unExponentWords - 1, head.unMantissaWords);
  }
  const char* zClassName() const override { return "COctahedNormX"; }
  bool SetRowNorm(ulong in_unCount, ulong in_unRow, AIsotop& in_rRun) override;
  bool bInvert() override;
  void SwapRows(ulong in_unI, ulong in_unJ) override;
  ulong unFindPivot(ulong in_unFirst, ulong in_unLast, AIsotop& in_rRun) override;
  void roRowTolerance(ulong in_unRow, AIsotop& io_rTarget) override;

 private:
  SQuark sWeight(ulong i) const;

  UQuarkHead head;  // {E + 1, M}
  ulong unWordsPerWeight;
};

}  // namespace velmora
