#include "runtime/word_buffer.h"

#include <gtest/gtest.h>

#include "runtime/memory.h"
#include "tests/runtime/exception_code.h"
#include "tests/runtime/fresh_process.h"

namespace velmora {
namespace {

using test::iCodeOf;
using test::RunInFreshProcess;

TEST(WordBuffer, GrowsExactlyFirstThenToTheLargerOfDoubleAndNeed) {
  RunInFreshProcess([] {
    EXPECT_EQ(theIntegerScratch.puGetData(), nullptr);
    EXPECT_EQ(theIntegerScratch.unGetCapacity(), 0u);

    static constinit CWordBuffer buffer(0xF0000005);
    ulong* pu = buffer.puGetWords(3);
    EXPECT_EQ(buffer.unGetCapacity(), 3u);
    pu[0] = 11, pu[1] = 22, pu[2] = 33;
    // The block: tagged with the low 28 bits of the buffer's tag, its prefix naming the owner.
    void* const pvBlock = reinterpret_cast<unsigned char*>(pu) - 8;
    CMemory::Slot* const pSlot = CMemory::pGetHeader(pvBlock)->pSlot;
    EXPECT_EQ(pSlot->unTag, 0x10000005u);
    EXPECT_EQ(*static_cast<CWordBuffer**>(pvBlock), &buffer);
    EXPECT_EQ(CMemory::unBytesInUse, 8u + 3 * 4);

    EXPECT_EQ(buffer.puGetWords(2), pu);  // no growth: same words
    pu = buffer.puGetWords(4);
    EXPECT_EQ(buffer.unGetCapacity(), 6u);
    EXPECT_EQ(pu[0] + pu[1] + pu[2], 66u);  // content kept across the move
    pu = buffer.puGetWords(20);
    EXPECT_EQ(buffer.unGetCapacity(), 20u);
    EXPECT_EQ(pu[2], 33u);
    EXPECT_EQ(CMemory::pGetHeader(reinterpret_cast<unsigned char*>(pu) - 8)->pSlot, pSlot);
    EXPECT_EQ(CMemory::unBlockCount, 1u);
    EXPECT_EQ(CMemory::unBytesInUse, 8u + 20 * 4);

    // Bytes are rounded up to words; a later growth at least doubles.
    static constinit CWordBuffer bytes(0);
    bytes.puGrow(5);
    EXPECT_EQ(bytes.unGetCapacity(), 2u);
    bytes.puGrow(4);
    EXPECT_EQ(bytes.unGetCapacity(), 4u);
  });
}

TEST(WordBuffer, FreeingItsBlockEmptiesTheBuffer) {
  RunInFreshProcess([] {
    static constinit CWordBuffer buffer(1);
    buffer.puGetWords(8);
    void* const pvBlock = reinterpret_cast<unsigned char*>(buffer.puGetData()) - 8;
    // A pool filter never matches a word-buffer block; a filter that does empties the buffer.
    CMemory::FreeBlock(pvBlock, CMemory::kTagObject, CMemory::kPoolFilterMask);
    EXPECT_EQ(buffer.unGetCapacity(), 8u);
    CMemory::FreeSlotRange(nullptr, nullptr, 0, 0);
    EXPECT_EQ(buffer.puGetData(), nullptr);
    EXPECT_EQ(buffer.unGetCapacity(), 0u);
    EXPECT_EQ(CMemory::unBlockCount, 0u);

    // The next request allocates anew, exactly.
    buffer.puGetWords(5);
    EXPECT_EQ(buffer.unGetCapacity(), 5u);
    EXPECT_EQ(CMemory::unBlockCount, 1u);
  });
}

TEST(WordBuffer, GrowthBeyondTheLimitFailsAndKeepsTheWords) {
  RunInFreshProcess([] {
    static constinit CWordBuffer buffer(0);
    ulong* const pu = buffer.puGetWords(4);
    pu[3] = 7;
    CMemory::unHeapLimit = 8 + 4 * 4 + 4;
    // Doubles to 8 words: beyond the limit.
    EXPECT_EQ(iCodeOf([] { buffer.puGetWords(5); }), 2);
    EXPECT_EQ(buffer.puGetData(), pu);
    EXPECT_EQ(buffer.unGetCapacity(), 4u);
    EXPECT_EQ(pu[3], 7u);
  });
}

}  // namespace
}  // namespace velmora
