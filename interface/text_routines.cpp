// HETNX and HETEV: a number, or a vector element, written as decimal text into a character
// argument of the calling program. The number's own writer fills a private field of WIDTH
// characters; the routine then moves what it wrote into the caller's text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>

#include "containers/auvector.h"
#include "interface/error_protocol.h"
#include "interface/routine_support.h"
#include "interface/velmora.h"
#include "numbers/anumber.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool_guards.h"

namespace velmora {
namespace {

// A stream buffer over a fixed field: it keeps the field's characters and drops the rest, so a
// writer that writes more than the field holds cannot run past it, and the stream stays good.
class CFieldBuffer final : public std::streambuf {
 public:
  CFieldBuffer(char* in_pcField, std::size_t in_unWidth)
      : pcNext(in_pcField), pcEnd(in_pcField + in_unWidth) {}

 protected:
  int_type overflow(int_type in_c) override {
    if (!traits_type::eq_int_type(in_c, traits_type::eof()) && pcNext != pcEnd)
      *pcNext++ = traits_type::to_char_type(in_c);
    return traits_type::not_eof(in_c);
  }
  std::streamsize xsputn(const char* in_pcText, std::streamsize in_sCount) override {
    const auto unRoom = static_cast<std::size_t>(pcEnd - pcNext);
    const std::size_t unKept = std::min(static_cast<std::size_t>(in_sCount), unRoom);
    std::memcpy(pcNext, in_pcText, unKept);
    pcNext += unKept;
    return in_sCount;
  }

 private:
  char* pcNext;
  char* const pcEnd;
};

// What the writer left in the field, moved into the caller's text (already blank): right-aligned
// text keeps its last characters that the text holds, left-aligned text its first; what does not
// fit gives asterisks. A blank field leaves the text blank.
void MoveField(const char* in_pcField, std::size_t in_unWidth, char* io_pcText,
               std::size_t in_unTextLength) {
  const auto Stars = [&] { std::memset(io_pcText, '*', in_unTextLength); };
  if (in_pcField[0] == '*' && in_pcField[in_unWidth - 1] == '*') return Stars();
  std::size_t f = 0;
  while (f < in_unWidth && in_pcField[f] == ' ') ++f;
  if (f == in_unWidth) return;
  std::size_t e = in_unWidth;
  while (in_pcField[e - 1] == ' ') --e;
  if (e - f > in_unTextLength) return Stars();
  const std::size_t n = std::min(in_unWidth, in_unTextLength);
  if (e == in_unWidth)
    std::memcpy(io_pcText, in_pcField + (in_unWidth - n), n);
  else if (e > in_unTextLength)
    Stars();
  else
    std::memcpy(io_pcText, in_pcField, n);
}

struct SDigitCounts {
  slong sBefore;
  slong sDigits;
  slong sExponent;
};

int iWriteNumberBody(AObject& in_rObject, std::int32_t& io_iWidth, const SDigitCounts& in_counts,
                     char* out_pcText, std::size_t in_unTextLength) {
  if (!in_rObject.bIsNumber())
    return iRejectArgument(logname::HETNX, kIllegalOperandCode, kIllegalOperandMessage,
                           "1 PARAMETER IS NOT HANDLE TO A NUMBER");
  if (io_iWidth < 1) io_iWidth = 1;
  const auto unWidth = static_cast<std::size_t>(io_iWidth);
  // The field comes from the general heap, not from a pool: it is the routine's own.
  const std::unique_ptr<char[]> pcField(new (std::nothrow) char[unWidth]);
  if (!pcField) zb::Throw<zb::CMallocFail>("HETNX: field of ", unWidth, " characters");
  std::memset(out_pcText, ' ', in_unTextLength);
  std::memset(pcField.get(), ' ', unWidth);
  CFieldBuffer buffer(pcField.get(), unWidth);
  std::ostream stream(&buffer);
  static_cast<ANumber&>(in_rObject)
      .WriteFormatted(stream, io_iWidth, in_counts.sBefore, in_counts.sDigits,
                      in_counts.sExponent);
  MoveField(pcField.get(), unWidth, out_pcText, in_unTextLength);
  return 0;
}

// HETNX on an object reached through in_Get inside the handler, so that a bad handle is one of
// its failures.
template <class Get>
int iWriteNumber(Get&& in_Get, std::int32_t& io_iWidth, const SDigitCounts& in_counts,
                 char* out_pcText, std::size_t in_unTextLength) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HETNX, [&] {
    return iWriteNumberBody(in_Get(), io_iWidth, in_counts, out_pcText, in_unTextLength);
  });
}

}  // namespace

// The entries have C linkage: they are the same functions that velmora.h declares globally.
extern "C" {

std::int32_t hetnx_(const std::int32_t* hnum, std::int32_t* width, const std::int32_t* a,
                    const std::int32_t* b, const std::int32_t* c, char* text,
                    std::size_t text_len) {
  return iWriteNumber([&]() -> AObject& { return roObjectOf(*hnum); }, *width, {*a, *b, *c},
                      text, text_len);
}

std::int32_t hetev_(const std::int32_t* hv, const std::int32_t* i, std::int32_t* width,
                    const std::int32_t* a, const std::int32_t* b, const std::int32_t* c,
                    char* text, std::size_t text_len) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HETEV, [&] {
    AObject& rObject = roObjectOf(*hv);
    if (!rObject.bIsVector())
      return iRejectArgument(logname::HETEV, kIllegalOperandCode, kIllegalOperandMessage,
                             "1 PARAMETER IS NOT HANDLE TO A VECTOR");
    CPoolRef& rRef = rCurrentPoolRef();
    const CPoolMark mark(rRef);
    ANumber* pElement = nullptr;
    {
      // The element is made in the other class, which the release below sweeps.
      const CToggleClassGuard toggle(rRef);
      pElement = &static_cast<AUVector&>(rObject).roGetElement(static_cast<ulong>(*i));
    }
    const int iResult = iWriteNumber([&]() -> AObject& { return *pElement; }, *width,
                                     {*a, *b, *c}, text, text_len);
    rRef.Release(mark, 0);
    return iResult;
  });
}

}  // extern "C"

}  // namespace velmora
