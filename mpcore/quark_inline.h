#pragma once
// Forced inlining and flattening, for the core's kernels and the element kernels built on them.
// They pay only where the optimiser folds what they expand (constant lengths, unrolled limb runs);
// an unoptimised build would expand every copy in full without folding any of it (tens of MB of
// code per file and gigabytes to compile under the sanitizers), so there they leave the compiler's
// own choices.
#if defined(__OPTIMIZE__)
#define VELMORA_FORCE_INLINE __attribute__((always_inline))
#define VELMORA_FLATTEN __attribute__((flatten))
#else
#define VELMORA_FORCE_INLINE
#define VELMORA_FLATTEN
#endif

// A kernel that serves both signs of an operation takes the sign as a mask from thin entries of
// each sign: one copy of its unrolled body instead of two. GCC would otherwise clone it again for
// each constant mask.
#if defined(__GNUC__) && !defined(__clang__)
#define VELMORA_NO_CLONE __attribute__((noclone))
#else
#define VELMORA_NO_CLONE
#endif
