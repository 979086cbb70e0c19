#pragma once
// How objects are made in pool blocks and copied between them. An object is constructed by
// placement new in a block from a pool reference; a clone copy-constructs the header (so the
// table pointer is set by the language, never copied as bytes) and copies the inline words that
// follow the header as raw bytes.
#include <cstring>
#include <new>
#include <type_traits>

#include "numbers/number_classes.h"
#include "runtime/types.h"

namespace velmora {

// A block of in_unBytes bytes through the pool reference, in its current allocation class.
void* pvAllocObjectBlock(CPoolRef& in_rPoolRef, uint64 in_unBytes);

// The current pool reference, through which new numbers are made.
CPoolRef& rCurrentPoolRef();

// Blocks are multiples of 8 bytes, so that an object embedded right after another (the two
// integers of a fraction) keeps its table pointer aligned.
inline constexpr uint64 kBlockGranule = 8;

constexpr uint64 unRoundToBlock(uint64 in_unBytes) {
  return (in_unBytes + (kBlockGranule - 1)) & ~(kBlockGranule - 1);
}

// Size of a block whose header is class T followed by in_unWords 32-bit words.
template <class T>
constexpr uint64 unBlockBytes(uint64 in_unWords) {
  return unRoundToBlock(sizeof(T) + 4 * in_unWords);
}

// The inline words that follow the header of an object of class T.
template <class T>
ulong* puInlineWords(T& in_rObject) {
  return reinterpret_cast<ulong*>(reinterpret_cast<unsigned char*>(&in_rObject) + sizeof(T));
}
template <class T>
const ulong* puInlineWords(const T& in_rObject) {
  return reinterpret_cast<const ulong*>(reinterpret_cast<const unsigned char*>(&in_rObject) +
                                        sizeof(T));
}

// Makes an object of class T in a new block of in_unBytes bytes (at least the header).
template <class T, class... Args>
T& roMakeInBlock(CPoolRef& in_rPoolRef, uint64 in_unBytes, Args&&... in_args) {
  static_assert(sizeof(T) % kBlockGranule == 0 && alignof(T) <= kBlockGranule);
  void* pvBlock = pvAllocObjectBlock(in_rPoolRef, in_unBytes);
  return *::new (pvBlock) T(static_cast<Args&&>(in_args)...);
}

// The clone of an object of concrete class T, header and inline words.
template <class T>
T& roCloneBlock(const T& in_rSource, CPoolRef& in_rPoolRef) {
  static_assert(std::is_copy_constructible_v<T>);
  const uint64 unBytes = in_rSource.unSizeOf();
  void* pvBlock = pvAllocObjectBlock(in_rPoolRef, unBytes);
  T* pCopy = ::new (pvBlock) T(in_rSource);
  if (unBytes > sizeof(T)) {
    // The inline words lie past the object, in its block. Where the object's size is a virtual
    // call that the optimiser does not follow (GCC at -O1 on an object of a class without inline
    // words), it takes this copy for a read past the object, under either name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    std::memcpy(static_cast<unsigned char*>(pvBlock) + sizeof(T), puInlineWords(in_rSource),
                static_cast<std::size_t>(unBytes - sizeof(T)));
#pragma GCC diagnostic pop
  }
  return *pCopy;
}

}  // namespace velmora
