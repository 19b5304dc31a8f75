/*
 * Decodes single DLS chunks from raw little-endian bytes: wave-sample headers with their first
 * loop, lists of 12-byte connection blocks, and postfix condition programs run on a stack of
 * 32-bit values. Every field is read through dlsUint16At and dlsUint32At, which return 0 for a
 * field that does not lie wholly inside the bytes, so a short or damaged chunk yields zero fields
 * instead of reads past its end. The condition evaluator answers device queries from a fixed table
 * of identifiers and values.
 */
#include "soundfont/dls/DlsChunkParsers.h"

#include <algorithm>
#include <vector>

uint16_t dlsUint16At(std::string_view bytes, uint64_t offset)
{
    // The first test keeps the subtraction from wrapping when the offset lies past the end; e.g.
    // with 5 bytes, offset 4 leaves 1 byte and gives 0.
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

uint32_t dlsUint32At(std::string_view bytes, uint64_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return 0;
    // Built from two 16-bit halves, low half first. The check above matters: with 3 bytes left the
    // halves alone would give the low half with a zero high half instead of 0.
    return dlsUint16At(bytes, offset) | (static_cast<uint32_t>(dlsUint16At(bytes, offset + 2)) << 16);
}

DlsWaveSample parseWsmp(std::string_view bytes)
{
    DlsWaveSample sample;
    // Set whatever the chunk holds, so callers can prefer a region's own wave-sample record over
    // its wave's.
    sample.present = true;
    sample.unityNote = dlsUint16At(bytes, 4);
    sample.fineTune = static_cast<int16_t>(dlsUint16At(bytes, 6));
    sample.attenuation = static_cast<int32_t>(dlsUint32At(bytes, 8));
    // The header size comes from the file: 64-bit sums keep a huge one from wrapping.
    const uint64_t headerSize = std::max<uint64_t>(dlsUint32At(bytes, 0), 20);
    // A loop is read only when the loop count at offset 16 is nonzero and one 16-byte loop record
    // fits after the header; only the first loop is taken. The header size is at least 20, so a
    // smaller declared size cannot overlap the fixed fields.
    if (bytes.size() >= 20 && headerSize + 16 <= bytes.size() && dlsUint32At(bytes, 16) != 0)
    {
        sample.loopType = dlsUint32At(bytes, headerSize + 4);
        sample.loopStart = dlsUint32At(bytes, headerSize + 8);
        sample.loopLength = dlsUint32At(bytes, headerSize + 12);
        // A loop of length 0 counts as no loop.
        sample.hasLoop = sample.loopLength != 0;
    }
    return sample;
}

void parseConnectionBlocks(std::string_view bytes, bool isArt1, DlsConnectionList& list)
{
    // Fewer than 8 bytes cannot hold the header size and the block count, so nothing is appended.
    if (bytes.size() < 8)
        return;
    const uint32_t declaredHeader = dlsUint32At(bytes, 0);
    // A declared size under 8 would point back into the header itself, so 8 is used then.
    const uint64_t headerSize = declaredHeader >= 8 ? declaredHeader : 8;
    const uint32_t count = dlsUint32At(bytes, 4);
    // Stops at the declared count or at the first block that would run past the end. E.g. an
    // 8-byte header in 30 bytes: the block at 8 ends at 20 and fits, the next would end at 32, so
    // one block is read.
    for (uint64_t k = 0, at = headerSize; k < count && at + 12 <= bytes.size(); ++k, at += 12)
    {
        DlsConnection block;
        block.source = dlsUint16At(bytes, at);
        block.control = dlsUint16At(bytes, at + 2);
        block.destination = dlsUint16At(bytes, at + 4);
        block.transform = dlsUint16At(bytes, at + 6);
        block.scale = static_cast<int32_t>(dlsUint32At(bytes, at + 8));
        if (isArt1)
        {
            // Level 1 knows only the output transform; its pitch wheel and pan are bipolar.
            block.transform &= 0x000F;
            if (block.source == 0x0006 || block.source == 0x008A)
                block.source |= 0x4000;
        }
        list.push_back(block);
    }
}

namespace
{
// The all-ones value the condition language uses for true; truth() yields it.
constexpr uint32_t kTrue = 0xFFFFFFFF;

// Pairs the first 32 bits of a query identifier with the answer given for it.
struct ConditionQuery
{
    uint32_t data1;
    uint32_t value;
};

// The answers this player gives, by the first 32 bits of the query's identifier.
constexpr ConditionQuery kQueries[] = {
    {0x178F2F24, 0},     // GM in hardware
    {0x178F2F25, 0},     // GS in hardware
    {0x178F2F26, 0},     // XG in hardware
    {0x178F2F27, kTrue}, // supports DLS 1
    {0x178F2F28, kTrue}, // sample memory size
    {0xF14599E5, kTrue}, // supports DLS 2
    {0xB03E1181, 0},     // manufacturer's id
    {0xB03E1182, 0},     // product id
    {0x2A91F713, 44100}, // sample playback rate
};

const ConditionQuery* findQuery(std::string_view bytes, uint64_t idOffset)
{
    // Only the first 32 bits of the identifier are compared; null when fewer than 4 bytes remain
    // or no entry matches.
    if (idOffset > bytes.size() || bytes.size() - idOffset < 4)
        return nullptr;
    const uint32_t data1 = dlsUint32At(bytes, idOffset);
    for (const ConditionQuery& query : kQueries)
        if (query.data1 == data1)
            return &query;
    return nullptr;
}

uint32_t truth(bool value)
{
    return value ? kTrue : 0;
}

// A binary operator of the condition language on A (the top) and B (below it).
uint32_t applyBinary(uint16_t opcode, uint32_t a, uint32_t b)
{
    switch (opcode)
    {
    // Arithmetic wraps in 32 bits and comparisons are unsigned, so a pushed 0xFFFFFFFF compares
    // greater than 1.
    case 0x0001: return a & b;
    case 0x0002: return a | b;
    case 0x0003: return a ^ b;
    case 0x0004: return a + b;
    case 0x0005: return a - b;
    case 0x0006: return a * b;
    // Division by zero gives 0 rather than trapping; e.g. A 7, B 2 gives 3.
    case 0x0007: return b == 0 ? 0 : a / b;
    case 0x0008: return truth(a != 0 && b != 0);
    case 0x0009: return truth(a != 0 || b != 0);
    case 0x000A: return truth(a < b);
    case 0x000B: return truth(a <= b);
    case 0x000C: return truth(a > b);
    case 0x000D: return truth(a >= b);
    // The caller passes only opcodes 0x0001 to 0x000E, so anything reaching here is 0x000E.
    default: return truth(a == b); // 0x000E
    }
}
} // namespace

bool evaluateDlsCondition(std::string_view bytes)
{
    std::vector<uint32_t> stack;
    uint64_t position = 0;
    while (position + 2 <= bytes.size())
    {
        const uint16_t opcode = dlsUint16At(bytes, position);
        // A binary opcode pops A and replaces B with the result; e.g. push 3, push 5, then 0x0005
        // leaves 5 - 3 = 2.
        if (opcode >= 0x0001 && opcode <= 0x000E)
        {
            // A malformed program (too few operands, or an unknown opcode below) evaluates to
            // true.
            if (stack.size() < 2)
                return true;
            const uint32_t a = stack.back();
            stack.pop_back();
            const uint32_t b = stack.back();
            stack.back() = applyBinary(opcode, a, b);
            position += 2;
        }
        else if (opcode == 0x000F)
        {
            if (stack.empty())
                return true;
            // Logical not: 0 becomes all ones, any nonzero value becomes 0.
            stack.back() = truth(stack.back() == 0);
            position += 2;
        }
        else if (opcode == 0x0010)
        {
            // Opcode plus a 4-byte constant; a truncated constant reads as 0.
            stack.push_back(dlsUint32At(bytes, position + 2));
            position += 6;
        }
        else if (opcode == 0x0011 || opcode == 0x0012)
        {
            // Opcode plus a 16-byte identifier, hence the 18-byte step. 0x0011 pushes the table's
            // answer (0 for an unknown query); 0x0012 pushes whether the query is known.
            const ConditionQuery* query = findQuery(bytes, position + 2);
            stack.push_back(opcode == 0x0011 ? (query ? query->value : 0) : truth(query != nullptr));
            position += 18;
        }
        else
            return true;
    }
    // An empty program holds; otherwise only the top value decides, values below it are ignored,
    // and a trailing odd byte is never read.
    return stack.empty() || stack.back() != 0;
}
