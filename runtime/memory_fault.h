#pragma once
// A fault of the memory manager that is deliberately not one of the library's exceptions: a bad
// handle, or a request after the release of all blocks. The interface reports it as an invalid
// object handle.
#include <exception>

namespace velmora {

class CMemoryFault final : public std::exception {
 public:
  explicit CMemoryFault(const char* in_zWhat) noexcept : zWhat(in_zWhat) {}
  const char* what() const noexcept override { return zWhat; }

 private:
  const char* zWhat;
};

}  // namespace velmora
