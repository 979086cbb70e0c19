// Solves H x = H (1, 1, 1, 1) for the 4 x 4 Hilbert matrix H, h(i, j) = 1 / (i + j - 1), at one
// exponent word and four mantissa words, and checks that x is four ones to 30 digits. Exit
// status 0 when it is; a routine's failure is in HILBERT4.LOG.
#include <velmora.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every routine but HSFIN returns 0 on success.
static void need(std::int32_t result) {
  if (result == 0) return;
  std::puts("A ROUTINE FAILED: SEE HILBERT4.LOG");
  hsfin_();
  std::exit(1);
}

int main() {
  const std::int32_t max_mb = 16, nexp = 1, nmnt = 4, real = 1, n = 4, cholesky = 1;
  const std::int32_t before_point = 1, digits = 30, exponent_digits = 10;
  const char one[] = "+1.00000000000000000000000000000E+0000000000";
  std::int32_t h, x, e;

  need(hsinit_("HILBERT4", &max_mb, 8));
  need(hmms_(&nexp, &nmnt, &real, &n, &cholesky, &h));
  need(hmv_(&nexp, &nmnt, &real, &n, &x));
  for (std::int32_t r = 1; r <= n; ++r) {
    need(huevt_("1", &r, &x, 1));
    for (std::int32_t c = r; c <= n; ++c) {  // the upper triangle: H is Hermitian
      const std::int32_t num = 1, den = r + c - 1;
      need(haxf_(&num, &den, &e));
      need(huemn_(&e, &r, &c, &h));
      need(hsdobj_(&e));
    }
  }
  need(humhh_(&h, &x, "R", 1));  // x := H (1, 1, 1, 1)
  need(huclu_(&h));              // h is now the LU object of H
  need(humhh_(&h, &x, "R", 1));  // x := H^-1 x
  int wrong = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t width = 44;
    char text[44];
    need(hetev_(&x, &i, &width, &before_point, &digits, &exponent_digits, text, sizeof text));
    if (std::memcmp(text, one, sizeof text) != 0) {
      std::printf("x(%d) = %.44s\n", static_cast<int>(i), text);
      wrong = 1;
    }
  }
  hsfin_();
  if (!wrong) std::puts("x = (1, 1, 1, 1)");
  return wrong;
}
