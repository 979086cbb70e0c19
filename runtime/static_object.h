#pragma once
// Storage for a global object that the ordered start-up builds and an exit registration destroys,
// so that no global's construction depends on the linker's order of translation units.
#include <new>
#include <utility>

namespace velmora {

template <class T>
class CStaticObject {
 public:
  constexpr CStaticObject() = default;
  CStaticObject(const CStaticObject&) = delete;
  CStaticObject& operator=(const CStaticObject&) = delete;

  template <class... Args>
  T& Construct(Args&&... args) {
    T* p = ::new (static_cast<void*>(aStorage)) T(std::forward<Args>(args)...);
    bBuilt = true;
    return *p;
  }
  void Destroy() {
    if (bBuilt) {
      bBuilt = false;
      Get().~T();
    }
  }
  bool bIsBuilt() const { return bBuilt; }
  T& Get() { return *std::launder(reinterpret_cast<T*>(aStorage)); }
  T& operator*() { return Get(); }
  T* operator->() { return &Get(); }

 private:
  alignas(T) unsigned char aStorage[sizeof(T)] = {};
  bool bBuilt = false;
};

}  // namespace velmora
