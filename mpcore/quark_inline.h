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
