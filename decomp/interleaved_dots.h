#pragma once
// The dot products of a decomposition step at double precision, interleaved. Each running sum is
// the element kernel's (elements/kernels/machine_loops.h, TDotNAA): loaded from its destination,
// t := t − p[k] strictly in k order, each product and each difference rounded once, stored once.
// A single sum is bound by the latency of that chain; the independent sums of one step (the rows
// of a column of L, the columns of a row of U) are run side by side, so the result is the same
// word for word while the status is read only once, at the end. With bCheckEveryOperation set the
// decompositions take the element kernels instead, one sum after another.
#include "elements/kernels/machine_values.h"
#include "runtime/types.h"

namespace velmora::interleaved {

// A double element at p (two parts when complex), the first conjugated when bConj.
template <bool bComplex, bool bConj>
machine::SWork wProductAt(const double* in_pX, const double* in_pY) {
  return machine::wProduct(machine::vLoad<double, bComplex, bConj>(in_pX),
                           machine::vLoad<double, bComplex>(in_pY));
}

// Where one sum reads and writes: d := d − Σ_{k < count} x[k]·y[k], the strides of x and y
// given beside.
struct SDotSum {
  const double* pX;
  const double* pY;
  double* pD;
};

// W sums side by side, in_fSum(q) giving sum q's operands; strides in_sX and in_sY in doubles.
template <int W, bool bComplex, bool bConj, class Sum>
void SubtractDots(ulong in_unCount, slong in_sX, slong in_sY, ulong in_unFirst, Sum& in_fSum) {
  SDotSum sum[W];
  double re[W], im[W];
#pragma GCC unroll 8
  for (int q = 0; q < W; ++q) {
    sum[q] = in_fSum(in_unFirst + q);
    re[q] = sum[q].pD[0];
    im[q] = bComplex ? sum[q].pD[1] : 0.0;
  }
  for (ulong k = 0; k < in_unCount; ++k) {
    const slong sX = static_cast<slong>(k) * in_sX, sY = static_cast<slong>(k) * in_sY;
#pragma GCC unroll 8
    for (int q = 0; q < W; ++q) {
      const machine::SWork p = wProductAt<bComplex, bConj>(sum[q].pX + sX, sum[q].pY + sY);
      re[q] = re[q] - p.re;
      if constexpr (bComplex) im[q] = im[q] - p.im;
    }
  }
#pragma GCC unroll 8
  for (int q = 0; q < W; ++q) {
    sum[q].pD[0] = re[q];
    if constexpr (bComplex) sum[q].pD[1] = im[q];
  }
}

// in_unSums sums of that shape, four at a time, the rest one by one.
template <bool bComplex, bool bConj, class Sum>
void SubtractDotRun(ulong in_unSums, ulong in_unCount, slong in_sX, slong in_sY, Sum&& in_fSum) {
  constexpr int W = 4;
  ulong q = 0;
  for (; q + W <= in_unSums; q += W)
    SubtractDots<W, bComplex, bConj>(in_unCount, in_sX, in_sY, q, in_fSum);
  for (; q < in_unSums; ++q) SubtractDots<1, bComplex, bConj>(in_unCount, in_sX, in_sY, q, in_fSum);
}

// A column of L: d_i := d_i − Σ_k x_i[k]·y[k] for the in_unRows consecutive elements d_i of a
// column, with x_i[k] the element k columns on from x_i (in_sColumn doubles apart) and y one run
// of stride 1. Done as k runs over the column, so every access is sequential: each d_i still
// takes its terms in k order, rounded as above.
template <bool bComplex>
void SubtractColumnDots(ulong in_unRows, ulong in_unCount, const double* in_pX, slong in_sColumn,
                        const double* in_pY, double* io_pD) {
  constexpr slong kParts = bComplex ? 2 : 1;
  for (ulong k = 0; k < in_unCount; ++k) {
    const double* pX = in_pX + static_cast<slong>(k) * in_sColumn;
    const auto y = machine::vLoad<double, bComplex>(in_pY + static_cast<slong>(k) * kParts);
    for (ulong i = 0; i < in_unRows; ++i) {
      const machine::SWork p =
          machine::wProduct(machine::vLoad<double, bComplex>(pX + i * kParts), y);
      double* pD = io_pD + i * kParts;
      pD[0] = pD[0] - p.re;
      if constexpr (bComplex) pD[1] = pD[1] - p.im;
    }
  }
}

}  // namespace velmora::interleaved
