#pragma once
// Including this header makes its translation unit refer to the ordered start-up, so that a
// program linking the static library always gets it, whichever of the library's parts it uses.

namespace velmora {

extern const int iStartupAnchor;

namespace {
[[gnu::used]] const int* const pStartupAnchor = &iStartupAnchor;
}

}  // namespace velmora
