// Integers from text: an optional sign, then decimal digits or "0x" and hexadecimal digits.
// The magnitude is built in the shared integer scratch, so the only block made is the result.
#include <cstring>
#include <string_view>

#include "numbers/afreal_exact.h"
#include "runtime/exceptions.h"
#include "runtime/pool_ref.h"
#include "runtime/word_buffer.h"

namespace velmora {

namespace {

[[noreturn]] void ThrowIllegal(std::string_view in_sText) {
  zb::Throw<zb::CIllegalTextInput>("AFInteger::roMake(char*): Illegal string in_zSource == ", in_sText);
}

int iHexDigit(char in_c) {
  if (in_c >= '0' && in_c <= '9') return in_c - '0';
  if (in_c >= 'a' && in_c <= 'f') return in_c - 'a' + 10;
  if (in_c >= 'A' && in_c <= 'F') return in_c - 'A' + 10;
  return -1;
}

// Decimal digits, nine at a time as the reading order goes: the first chunk of nine is the first
// value, and each further chunk of k digits multiplies the magnitude by 10^k and adds the chunk.
// Two chunks are applied in one pass over the words (a multiplier of up to 10^18 and 64-bit words
// with 128-bit products), which gives the same integer in a quarter of the passes. Returns the
// number of 32-bit words used.
uint64 unReadDecimal(std::string_view in_sDigits, std::string_view in_sText) {
  __extension__ typedef unsigned __int128 u128;
  const uint64 n = in_sDigits.size();
  for (const char c : in_sDigits)
    if (c < '0' || c > '9') ThrowIllegal(in_sText);
  // 0.1038103 words per digit is slightly above log 10 / log 2^32; rounded up to whole pairs.
  const auto unReserve = (static_cast<uint64>(static_cast<double>(n) * 0.1038103) + 4) & ~uint64{1};
  if (unReserve > 0xFFFFFFFFu) ThrowIllegal(in_sText);
  ulong* pu = theIntegerScratch.puGetWords(static_cast<ulong>(unReserve));
  const auto Load = [pu](uint64 i) {
    uint64 v;
    std::memcpy(&v, pu + 2 * i, sizeof v);
    return v;
  };
  const auto Store = [pu](uint64 i, uint64 v) { std::memcpy(pu + 2 * i, &v, sizeof v); };
  uint64 unUsed = 0;  // 64-bit words
  uint64 unStart = 0;
  while (unStart < n) {
    // One or two chunks of at most nine digits, in the chunking that starts at the first digit.
    uint64 k = n - unStart < 18 ? n - unStart : 18;
    if (unUsed == 0 && k > 9) k = 9;
    uint64 unChunk = 0, unScale = 1;
    for (uint64 i = 0; i < k; ++i) {
      unChunk = unChunk * 10 + static_cast<uint64>(in_sDigits[unStart + i] - '0');
      unScale *= 10;
    }
    unStart += k;
    if (unUsed == 0) {
      Store(0, unChunk);
      unUsed = 1;
      continue;
    }
    uint64 unCarry = unChunk;
    for (uint64 i = 0; i < unUsed; ++i) {
      const u128 t = static_cast<u128>(Load(i)) * unScale + unCarry;
      Store(i, static_cast<uint64>(t));
      unCarry = static_cast<uint64>(t >> 64);
    }
    if (unCarry != 0) Store(unUsed++, unCarry);
  }
  return 2 * unUsed;
}

// Hexadecimal digits, from the last: eight to a word, the last digit in the lowest bits.
uint64 unReadHexadecimal(std::string_view in_sDigits, std::string_view in_sText) {
  const uint64 n = in_sDigits.size();
  const uint64 unWords = (n - 1) / 8 + 1;
  if (unWords > 0xFFFFFFFFu) ThrowIllegal(in_sText);
  ulong* pu = theIntegerScratch.puGetWords(static_cast<ulong>(unWords));
  for (uint64 w = 0; w < unWords; ++w) {
    ulong unWord = 0;
    for (uint64 j = 0; j < 8 && 8 * w + j < n; ++j) {
      const int iDigit = iHexDigit(in_sDigits[n - 1 - (8 * w + j)]);
      if (iDigit < 0) ThrowIllegal(in_sText);
      unWord |= static_cast<ulong>(iDigit) << (4 * j);
    }
    pu[w] = unWord;
  }
  return unWords;
}

}  // namespace

AFInteger& AFInteger::roMake(const char* in_zSource, CPoolRef& in_rPoolRef) {
  if (in_zSource == nullptr)
    zb::Throw<zb::CIllegalTextInput>("AFInteger::roMake(char[]): Empty string in_zSource");
  return roMake(std::string_view(in_zSource), in_rPoolRef);
}

AFInteger& AFInteger::roMake(std::string_view in_sSource, CPoolRef& in_rPoolRef) {
  if (in_sSource.empty())
    zb::Throw<zb::CIllegalTextInput>("AFInteger::roMake(char[]): Empty string in_zSource");
  std::string_view s = in_sSource;
  bool bNonNegative = true;
  if (s.front() == '+' || s.front() == '-') {
    bNonNegative = s.front() == '+';
    s.remove_prefix(1);
  }
  if (s.empty()) ThrowIllegal(in_sSource);
  bool bHex = false;
  if (s.size() >= 2 && s[0] == '0' && s[1] == 'x') {
    bHex = true;
    s.remove_prefix(2);
    if (s.empty()) ThrowIllegal(in_sSource);
  }
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  if (s == "0") return roMake(ulong{0}, true, in_rPoolRef);
  const uint64 unWords = bHex ? unReadHexadecimal(s, in_sSource) : unReadDecimal(s, in_sSource);
  return roMake(theIntegerScratch.puGetData(), unWords, bNonNegative, in_rPoolRef);
}

}  // namespace velmora
