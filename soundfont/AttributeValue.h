/*
 * A four-byte little-endian slot shared by all generator and builder attributes. The same bytes
 * read as a signed or unsigned 16-bit number, as a low/high byte pair in the first two bytes, or
 * as a 32-bit number, and the from helpers write them in that same layout.
 */
#pragma once

#include <cstdint>
#include <cstring>

// The 4-byte value of one generator or builder attribute. Readers take the view the
// generator needs; a value read from an SF2 file holds the 16-bit amount zero-extended.
struct AttributeValue
{
    uint8_t bytes[4] = {0, 0, 0, 0};

    // Reinterprets the low 16 bits, so bytes FF FF read as -1 here and as 65535 from asUnsigned16.
    int16_t asSigned16() const { return static_cast<int16_t>(asUnsigned16()); }
    uint16_t asUnsigned16() const { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
    uint8_t rangeLow() const { return bytes[0]; }
    uint8_t rangeHigh() const { return bytes[1]; }
    uint32_t asUnsigned32() const
    {
        return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
             | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    }

    // Goes through uint16_t, so a negative value is zero-extended: -1 becomes bytes FF FF 00 00,
    // and asUnsigned32 then gives 65535, not 0xFFFFFFFF.
    static AttributeValue fromSigned16(int16_t v) { return fromUnsigned32(static_cast<uint16_t>(v)); }
    static AttributeValue fromUnsigned16(uint16_t v) { return fromUnsigned32(v); }
    // Bytes 2 and 3 stay zero, so two equal ranges compare equal under operator==.
    static AttributeValue fromRange(uint8_t low, uint8_t high)
    {
        AttributeValue a;
        a.bytes[0] = low;
        a.bytes[1] = high;
        return a;
    }
    static AttributeValue fromUnsigned32(uint32_t v)
    {
        AttributeValue a;
        a.bytes[0] = static_cast<uint8_t>(v);
        a.bytes[1] = static_cast<uint8_t>(v >> 8);
        a.bytes[2] = static_cast<uint8_t>(v >> 16);
        a.bytes[3] = static_cast<uint8_t>(v >> 24);
        return a;
    }

    // Compares all four bytes, so values with the same 16-bit view but different upper bytes are
    // unequal.
    bool operator==(const AttributeValue& other) const { return std::memcmp(bytes, other.bytes, 4) == 0; }
};

static_assert(sizeof(AttributeValue) == 4);
