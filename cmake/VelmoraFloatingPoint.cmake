# The floating-point contract of the library's own code.
#
# Results must be bit-exact and the status flags must mean what they say, whatever the caller's
# build type, link-time optimisation or -march: SSE arithmetic only, no contraction into fused
# operations, IEEE semantics with exceptions that may be raised (so no operation that raises one
# is folded away at compile time or moved across a status read), and no vectorisation (it forms
# a complex part's difference and the other part's sum on both lanes and keeps one of each,
# raising the flags of operations the program never asked for).
#
# GCC folds an overflowing or underflowing narrowing such as (float)1e300 at compile time even
# under -ftrapping-math; -frounding-math stops that. clang assumes by default that no operation
# raises an exception, and its -fno-tree-vectorize leaves the SLP vectoriser on.
set(VELMORA_FP_OPTIONS -mfpmath=sse -msse2 -ffp-contract=off -fno-fast-math -ftrapping-math
    -fno-tree-vectorize)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VELMORA_FP_OPTIONS -frounding-math)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND VELMORA_FP_OPTIONS -ffp-exception-behavior=strict -fno-slp-vectorize)
endif()

# What code that includes the library's headers needs: their inline arithmetic must not be
# contracted either. Everything else stays the consumer's own choice.
set(VELMORA_CONSUMER_OPTIONS -ffp-contract=off)

# Options under which the library would compute other bits: refused at configure time rather
# than built into a library that answers differently. Later options on the command line would
# undo some of them, but not all (-ffast-math also links code that turns on flush-to-zero).
set(VELMORA_REFUSED_FP_OPTIONS -ffast-math -Ofast -ffinite-math-only -funsafe-math-optimizations
    -fassociative-math -freciprocal-math -fno-signed-zeros -fno-trapping-math -ffp-contract=fast
    -ffp-model=fast -ffp-exception-behavior=ignore -mfpmath=387 -mfpmath=both -mdaz-ftz)

function(velmora_refuse_fp_options)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(configs ${CMAKE_BUILD_TYPE})
  endif()
  set(places CMAKE_CXX_FLAGS)
  foreach(config IN LISTS configs)
    string(TOUPPER "${config}" config)
    list(APPEND places CMAKE_CXX_FLAGS_${config})
  endforeach()
  foreach(place IN LISTS places)
    separate_arguments(words UNIX_COMMAND "${${place}}")
    set(flags_${place} ${words})
  endforeach()
  get_directory_property(directory_options COMPILE_OPTIONS)
  set(flags_COMPILE_OPTIONS ${directory_options})
  list(APPEND places COMPILE_OPTIONS)
  foreach(place IN LISTS places)
    foreach(flag IN LISTS VELMORA_REFUSED_FP_OPTIONS)
      if(flag IN_LIST flags_${place})
        message(FATAL_ERROR
          "VELMORA cannot be built with ${flag} (found in ${place}): its results and status "
          "flags depend on IEEE arithmetic and would differ. Remove ${flag} from ${place}.")
      endif()
    endforeach()
  endforeach()
endfunction()

# The contract for a target of this project: the library, its tests, benchmarks and driver.
function(velmora_fp_contract target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VELMORA_FP_OPTIONS}>)
endfunction()
