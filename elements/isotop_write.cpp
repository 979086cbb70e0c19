// Decimal output of elements through the multi-precision writer.
#include <ostream>

#include "elements/element_parts.h"

namespace velmora {

namespace {

struct SFormat {
  int iWidth, iBefore, iDigits, iExponentDigits;
};

// Single and double parts are written from their exact views without a check (a NaN, an
// infinity or a denormal prints as zero); multi-precision parts from their own words.
std::ostream& WritePart(std::ostream& io_rStream, const float* in_p, const SFormat& in_f) {
  SQuarkM1 view;
  return view.roSetFloat(in_p).Write(io_rStream, in_f.iWidth, in_f.iBefore, in_f.iDigits,
                                     in_f.iExponentDigits);
}
std::ostream& WritePart(std::ostream& io_rStream, const double* in_p, const SFormat& in_f) {
  SQuarkM2 view;
  return view.roSetDouble(in_p).Write(io_rStream, in_f.iWidth, in_f.iBefore, in_f.iDigits,
                                      in_f.iExponentDigits);
}
std::ostream& WritePart(std::ostream& io_rStream, const SQuark& in_r, const SFormat& in_f) {
  return in_r.Write(io_rStream, in_f.iWidth, in_f.iBefore, in_f.iDigits, in_f.iExponentDigits);
}

// The class's default format; the multi-precision writer sizes (0, 1, 0, 0) by the layout.
constexpr SFormat DefaultFormat(const float*) { return {14, 1, 8, 2}; }
constexpr SFormat DefaultFormat(const double*) { return {24, 1, 17, 3}; }
constexpr SFormat DefaultFormat(const SQuark&) { return {0, 1, 0, 0}; }

// A complex element gets d = s + e + 4 characters per part and needs 2d + 3 in all; a narrower
// field is filled with asterisks.
template <class C>
std::ostream& WriteElement(std::ostream& io_rStream, const C& in_r, typename SElementParts<C>::Unit* in_p,
                           const SFormat& in_f) {
  using T = SElementParts<C>;
  if constexpr (T::kReal) {
    return WritePart(io_rStream, T::pPart(in_r, in_p, 0), in_f);
  } else {
    const int d = in_f.iDigits + in_f.iExponentDigits + 4;
    if (in_f.iWidth < 2 * d + 3) {
      for (int i = 0; i < in_f.iWidth; ++i) io_rStream.put('*');
      return io_rStream;
    }
    for (int i = 0; i < in_f.iWidth - (2 * d + 3); ++i) io_rStream.put(' ');
    const SFormat part{d, in_f.iBefore, in_f.iDigits, in_f.iExponentDigits};
    io_rStream.put('(');
    WritePart(io_rStream, T::pPart(in_r, in_p, 0), part);
    io_rStream.put(',');
    WritePart(io_rStream, T::pPart(in_r, in_p, 1), part);
    return io_rStream.put(')');
  }
}

template <class C>
std::ostream& WriteDefault(std::ostream& io_rStream, const C& in_r) {
  using T = SElementParts<C>;
  typename T::Unit* p = T::puFirst(in_r);
  const auto re = T::pPart(in_r, p, 0);
  if constexpr (T::kReal) {
    return WritePart(io_rStream, re, DefaultFormat(re));
  } else {
    io_rStream.put('(');
    WritePart(io_rStream, re, DefaultFormat(re));
    io_rStream.put(',');
    WritePart(io_rStream, T::pPart(in_r, p, 1), DefaultFormat(re));
    return io_rStream.put(')');
  }
}

// One line per element: its position from the base (not its index in the run), right-aligned
// in 8 characters, ": ", the element.
template <class C>
std::ostream& WriteRun(std::ostream& io_rStream, const C& in_r, ulong in_n, const SFormat& in_f) {
  using T = SElementParts<C>;
  const auto* pBase = static_cast<const typename T::Unit*>(in_r.pvBase);
  const auto unUnits = static_cast<sint64>(T::unUnitsPerElement(in_r));
  ForEachElement(in_r, in_n, [&](typename T::Unit* p) {
    io_rStream.width(8);
    io_rStream << static_cast<slong>((p - pBase) / unUnits) << ": ";
    WriteElement(io_rStream, in_r, p, in_f);
    io_rStream << std::endl;
  });
  return io_rStream;
}

}  // namespace

#define VELMORA_ISOTOP_WRITE(cls)                                                           \
  std::ostream& cls::WriteN(std::ostream& io_rStream, int in_iWidth, int in_iBefore,         \
                            int in_iDigits, int in_iExponentDigits) {                        \
    return WriteElement(io_rStream, *this, SElementParts<cls>::puFirst(*this),               \
                        {in_iWidth, in_iBefore, in_iDigits, in_iExponentDigits});            \
  }                                                                                          \
  std::ostream& cls::WriteN(std::ostream& io_rStream) { return WriteDefault(io_rStream, *this); } \
  std::ostream& cls::WriteA(ulong in_n, std::ostream& io_rStream, int in_iWidth, int in_iBefore, \
                            int in_iDigits, int in_iExponentDigits) {                        \
    return WriteRun(io_rStream, *this, in_n,                                                 \
                    {in_iWidth, in_iBefore, in_iDigits, in_iExponentDigits});                \
  }
VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_WRITE)
#undef VELMORA_ISOTOP_WRITE

}  // namespace velmora
