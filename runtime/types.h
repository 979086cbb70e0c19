#pragma once
// Fixed-width aliases of the library. The library's `long` and `ulong` are 32 bits on every
// platform; they live in the library's namespace because a global `ulong` clashes with the
// system headers.
#include <cstddef>
#include <cstdint>

namespace velmora {

using slong = std::int32_t;
using ulong = std::uint32_t;
using sint64 = std::int64_t;
using uint64 = std::uint64_t;

}  // namespace velmora
