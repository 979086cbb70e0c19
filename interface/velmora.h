#pragma once
// The library's routines as a Fortran program calls them (gfortran convention): lower-case names
// with a trailing underscore, every argument by address, the hidden length of each character
// argument after all other arguments, 32-bit integer results. C++ callers use the same entries.
//
// Every routine but HSFIN, HSGERR and HSMERR returns 0 on success and 1 on failure; a failure is
// recorded as the last error (HSGERR) and logged to the session log unless masked (HSMERR).
#include <cstddef>
#include <cstdint>

extern "C" {

// Starts the session: log file derived from NAME, memory limit MAXMB megabytes. Returns 0, also
// when a session is already active (then without effect), or 1. A process runs one session.
std::int32_t hsinit_(const char* name, const std::int32_t* maxmb, std::size_t name_len);

// Ends the session: end banner, log closed, every object freed. Without a session it does nothing.
void hsfin_();

// CODE := the code of the last failure (0 if none). Returns 0.
std::int32_t hsgerr_(std::int32_t* code);

// Masks CODE so that its failures are no longer logged; codes outside 101 to 1096, or whose last
// two digits are 00 or above 96, are ignored. Returns 0.
std::int32_t hsmerr_(const std::int32_t* code);

// Frees the object behind handle H and sets H to 0; H = 0 does nothing.
std::int32_t hsdobj_(std::int32_t* h);

// Objects are made in the session's pool and live until HSDOBJ or HSFIN. Precision is given in
// 32-bit words: (NEXP, NMNT) = (0, 1) is single, (0, 2) double, anything else multi-precision
// with at least one word each; a count of 134,217,728 words or more is too large (code 2).
// LREAL is a Fortran LOGICAL: only its lowest byte is read (non-zero: real elements). A handle
// output (H, HDST, K, HM) is written only on success.

// H := a new vector of NDIM zero elements.
std::int32_t hmv_(const std::int32_t* nexp, const std::int32_t* nmnt, const std::int32_t* lreal,
                  const std::int32_t* ndim, std::int32_t* h);

// H := a new NROWS x NROWS square Hermitian matrix of zeros with mode word K (1: the
// Cholesky-type factorisation in HUCLU, anything else the pivoted one).
std::int32_t hmms_(const std::int32_t* nexp, const std::int32_t* nmnt, const std::int32_t* lreal,
                   const std::int32_t* nrows, const std::int32_t* k, std::int32_t* h);

// H := the exact number NUM / DEN in lowest terms (an integer, a fraction, or the unsigned
// infinity for DEN = 0; 0 / 0 is code 601).
std::int32_t haxf_(const std::int32_t* num, const std::int32_t* den, std::int32_t* h);

// Element I (1-based) of the vector HV := the number TEXT denotes, rounded to the vector's type.
std::int32_t huevt_(const char* text, const std::int32_t* i, const std::int32_t* hv,
                    std::size_t text_len);

// Element (I, J) of the matrix HM := the finite number HNUM.
std::int32_t huemn_(const std::int32_t* hnum, const std::int32_t* i, const std::int32_t* j,
                    const std::int32_t* hm);

// K := the 1-based index of the first element of largest modulus of the vector HV.
std::int32_t hgvg2_(const std::int32_t* hv, std::int32_t* k);

// HDST := the handle of a new copy of the number, vector or matrix HSRC.
std::int32_t hacpyh_(const std::int32_t* hsrc, std::int32_t* hdst);

// H2 := H2 - H1, in place.
std::int32_t hushh_(const std::int32_t* h1, const std::int32_t* h2);

// SIDE "R": H2 := H1 * H2; SIDE "L": H1 := H1 * H2; in place. An LU object of A as the
// multiplier stands for the inverse of A, so "R" solves A * X = H2.
std::int32_t humhh_(const std::int32_t* h1, const std::int32_t* h2, const char* side,
                    std::size_t side_len);

// HM := the handle of the complete LU object of the square matrix HM (the same handle).
std::int32_t huclu_(std::int32_t* hm);

// TEXT := the number HNUM written in a field of WIDTH characters with the digit counts A, B, C,
// right-aligned (asterisks when it does not fit). A WIDTH below 1 is taken as 1 and written back:
// pass a variable.
std::int32_t hetnx_(const std::int32_t* hnum, std::int32_t* width, const std::int32_t* a,
                    const std::int32_t* b, const std::int32_t* c, char* text,
                    std::size_t text_len);

// The same for element I of the vector HV.
std::int32_t hetev_(const std::int32_t* hv, const std::int32_t* i, std::int32_t* width,
                    const std::int32_t* a, const std::int32_t* b, const std::int32_t* c,
                    char* text, std::size_t text_len);

}  // extern "C"
