#pragma once
// Plain replays of the decompositions and solves at single or double precision, in the library's
// order of terms: every product and difference formed in double and rounded to T once (a float
// product is exact in double; a double one is rounded, then the difference: no fused step).
#include <cmath>
#include <utility>
#include <vector>

#include "runtime/types.h"

namespace velmora::test {

// t - a·b rounded to T.
template <class T>
T tMinusProduct(T t, T a, T b) {
  return static_cast<T>(double{t} - static_cast<double>(double{a} * double{b}));
}

// The factor A = Uᵀ·U on the packed upper triangle (columns), 1/√d on the diagonal.
template <class T>
void ReplayCholesky(std::vector<T>& io_a, ulong n) {
  auto at = [&](ulong r, ulong c) -> T& { return io_a[c * (c + 1) / 2 + r]; };
  for (ulong l = 0; l < n; ++l) {
    T d = at(l, l);
    for (ulong k = 0; k < l; ++k) d = tMinusProduct(d, at(k, l), at(k, l));
    const T inv = static_cast<T>(1.0 / std::sqrt(double{d}));
    at(l, l) = inv;
    for (ulong m = l + 1; m < n; ++m) {
      T s = at(l, m);
      for (ulong k = 0; k < l; ++k) s = tMinusProduct(s, at(k, l), at(k, m));
      at(l, m) = static_cast<T>(double{s} * double{inv});
    }
  }
}

// Uᵀ·y = b, then U·x = y, with the packed factor above.
template <class T>
void ReplayCholeskySolve(const std::vector<T>& in_u, ulong n, std::vector<T>& io_x) {
  auto at = [&](ulong r, ulong c) { return in_u[c * (c + 1) / 2 + r]; };
  auto scaled = [](T x, T d) { return static_cast<T>(double{x} * double{d}); };
  for (ulong k = 0; k < n; ++k) {
    T t = io_x[k];
    for (ulong j = 0; j < k; ++j) t = tMinusProduct(t, at(j, k), io_x[j]);
    io_x[k] = scaled(t, at(k, k));
  }
  io_x[n - 1] = scaled(io_x[n - 1], at(n - 1, n - 1));
  for (ulong r = n - 1; r-- > 0;) {
    T t = io_x[r];
    for (ulong c = r + 1; c < n; ++c) t = tMinusProduct(t, at(r, c), io_x[c]);
    io_x[r] = scaled(t, at(r, r));
  }
}

// Crout elimination of the column-major n·n array with scaled partial pivoting: weights 1/Σ|a|
// of the rows, the first largest |l_ij|·w_i wins (an empty best takes any), whole rows and
// weights exchanged, 1/l_jj on the diagonal, U of unit diagonal above it.
template <class T>
void ReplayCrout(std::vector<T>& a, ulong n, std::vector<ulong>& out_piv) {
  std::vector<double> w(n, 0.0);
  for (ulong r = 0; r < n; ++r) {
    for (ulong c = 0; c < n; ++c) w[r] = w[r] + std::fabs(double{a[c * n + r]});
    w[r] = 1.0 / w[r];
  }
  auto at = [&](ulong r, ulong c) -> T& { return a[c * n + r]; };
  out_piv.assign(n, 0);
  for (ulong j = 0; j < n; ++j) {
    for (ulong i = j; i < n; ++i)
      for (ulong k = 0; k < j; ++k) at(i, j) = tMinusProduct(at(i, j), at(i, k), at(k, j));
    ulong p = j;
    double best = 0;
    for (ulong r = j; r < n; ++r) {
      const double v = std::fabs(double{at(r, j)}) * w[r];
      if (best == 0.0 || best < v) best = v, p = r;
    }
    out_piv[j] = p;
    if (p != j) {
      for (ulong c = 0; c < n; ++c) std::swap(at(j, c), at(p, c));
      std::swap(w[j], w[p]);
    }
    at(j, j) = static_cast<T>(1.0 / double{at(j, j)});
    for (ulong m = j + 1; m < n; ++m)
      for (ulong k = 0; k < j; ++k) at(j, m) = tMinusProduct(at(j, m), at(j, k), at(k, m));
    for (ulong m = j + 1; m < n; ++m) at(j, m) = static_cast<T>(double{at(j, m)} * double{at(j, j)});
  }
}

// P·b, L·y = P·b (1/l_kk stored), then U·x = y of unit diagonal.
template <class T>
void ReplayCroutSolve(const std::vector<T>& a, ulong n, const std::vector<ulong>& piv,
                      std::vector<T>& x) {
  auto at = [&](ulong r, ulong c) { return a[c * n + r]; };
  for (ulong i = 0; i + 1 < n; ++i) std::swap(x[i], x[piv[i]]);
  for (ulong k = 0; k < n; ++k) {
    T t = x[k];
    for (ulong j = 0; j < k; ++j) t = tMinusProduct(t, at(k, j), x[j]);
    x[k] = static_cast<T>(double{t} * double{at(k, k)});
  }
  for (ulong r = n - 1; r-- > 0;) {
    T t = x[r];
    for (ulong c = r + 1; c < n; ++c) t = tMinusProduct(t, at(r, c), x[c]);
    x[r] = t;
  }
}

// x·A⁻¹ on the row x[0], x[s], ...: y·U = x by columns of U, z·L = y by columns of L (1/l_rr
// stored), then the columns exchanged in reverse order.
template <class T>
void ReplayCroutLeftSolve(const std::vector<T>& a, ulong n, const ulong* piv, T* x, ulong s) {
  auto at = [&](ulong r, ulong c) { return a[c * n + r]; };
  for (ulong k = 0; k < n; ++k) {
    T t = x[k * s];
    for (ulong j = 0; j < k; ++j) t = tMinusProduct(t, at(j, k), x[j * s]);
    x[k * s] = t;
  }
  for (ulong r = n; r-- > 0;) {
    T t = x[r * s];
    for (ulong j = r + 1; j < n; ++j) t = tMinusProduct(t, at(j, r), x[j * s]);
    x[r * s] = static_cast<T>(double{t} * double{at(r, r)});
  }
  for (ulong i = n; i-- > 0;) std::swap(x[i * s], x[piv[i] * s]);
}

// x·A⁻¹ with a real packed factor is ReplayCholeskySolve: the same steps.

}  // namespace velmora::test
