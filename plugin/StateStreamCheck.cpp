#include "plugin/StateStreamCheck.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "soundfont/TextFunctions.h"

namespace
{
// The framework's markers for property values.
enum ValueMarker : uint8_t
{
    intMarker = 1,
    trueMarker = 2,
    falseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
};

class StreamWalker
{
public:
    StreamWalker(const uint8_t* data, size_t size, const StateStreamLimits& limits)
        : bytes(data), end(size), limits(limits)
    {
    }

    bool tree(int depth)
    {
        std::string_view type;
        if (!enter(depth) || !text(type) || type.empty())
            return false;
        uint32_t properties = 0;
        if (!count(properties) || properties > static_cast<uint32_t>(limits.maximumProperties))
            return false;
        for (uint32_t i = 0; i < properties; ++i)
        {
            std::string_view name;
            // An empty name makes the framework skip the value's bytes unread.
            if (!element() || !text(name) || name.empty() || !value(depth + 1))
                return false;
        }
        uint32_t children = 0;
        // The framework reserves room for the children before reading one: each takes at
        // least three bytes, so the count must fit in what remains.
        if (!count(children) || children > static_cast<uint32_t>(limits.maximumChildren)
            || children > remaining() / 3)
            return false;
        for (uint32_t i = 0; i < children; ++i)
            if (!tree(depth + 1))
                return false;
        return true;
    }

    size_t position() const { return offset; }

private:
    size_t remaining() const { return end - offset; }

    bool enter(int depth) { return depth < limits.maximumDepth && element(); }

    bool element() { return ++elements <= limits.maximumElements; }

    // A zero-terminated UTF-8 text; the framework reads on past the end and makes up zeros.
    bool text(std::string_view& result)
    {
        const void* terminator = std::memchr(bytes + offset, 0, remaining());
        if (terminator == nullptr)
            return false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - (bytes + offset));
        result = std::string_view(reinterpret_cast<const char*>(bytes + offset), length);
        offset += length + 1;
        return isValidUtf8(result);
    }

    // The framework's compressed int: a size byte (sign in bit 7, 0 to 4 bytes), then the
    // bytes, little-endian. Only non-negative values fit a count or a length.
    bool count(uint32_t& result)
    {
        if (remaining() < 1)
            return false;
        const uint8_t sizeByte = bytes[offset++];
        const size_t length = sizeByte & 0x7f;
        if (length > 4 || remaining() < length)
            return false;
        uint32_t number = 0;
        for (size_t i = length; i > 0; --i)
            number = (number << 8) | bytes[offset + i - 1];
        offset += length;
        if (number > 0x7fffffffu || ((sizeByte & 0x80) != 0 && number != 0))
            return false;
        result = number;
        return true;
    }

    bool skip(size_t length)
    {
        if (length > remaining())
            return false;
        offset += length;
        return true;
    }

    bool value(int depth)
    {
        uint32_t length = 0;
        if (!count(length) || length > remaining())
            return false;
        if (length == 0)
            return true; // an empty value: void
        const size_t valueEnd = offset + length;
        const uint8_t marker = bytes[offset++];
        switch (marker)
        {
        case intMarker:
            return length == 5 && skip(4);
        case int64Marker:
        case doubleMarker:
            return length == 9 && skip(8);
        case trueMarker:
        case falseMarker:
            return length == 1;
        case stringMarker:
        {
            // Written with its terminator; anything after a NUL would be dropped.
            const std::string_view textBytes(reinterpret_cast<const char*>(bytes + offset), length - 1);
            offset = valueEnd;
            const size_t nul = textBytes.find('\0');
            return (nul == std::string_view::npos || nul == textBytes.size() - 1) && isValidUtf8(textBytes.substr(0, nul));
        }
        case binaryMarker:
            offset = valueEnd;
            return true;
        case arrayMarker:
        {
            uint32_t items = 0;
            if (!enter(depth) || !count(items) || items > static_cast<uint32_t>(limits.maximumArrayItems))
                return false;
            for (uint32_t i = 0; i < items; ++i)
                if (!element() || !value(depth + 1))
                    return false;
            // The framework reads the items, not the length: both must agree.
            return offset == valueEnd;
        }
        default:
            // The framework skips values it does not know.
            offset = valueEnd;
            return true;
        }
    }

    const uint8_t* bytes;
    const size_t end;
    const StateStreamLimits& limits;
    size_t offset = 0;
    int elements = 0;
};
} // namespace

std::optional<size_t> checkStateStream(const void* data, size_t size, const StateStreamLimits& limits)
{
    if (data == nullptr || size == 0)
        return std::nullopt;
    StreamWalker walker(static_cast<const uint8_t*>(data), size, limits);
    if (!walker.tree(0))
        return std::nullopt;
    return walker.position();
}
