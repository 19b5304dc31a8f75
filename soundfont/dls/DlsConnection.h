#pragma once

#include <cstdint>
#include <vector>

// One DLS connection block (12 bytes in an "art1"/"art2" chunk), as stored, except that
// level-1 blocks are already reduced to the level-2 meaning by the reader: transform keeps
// only its output transform and the pitch wheel and controller 10 carry the bipolar bit.
struct DlsConnection
{
    uint16_t source = 0;
    uint16_t control = 0;
    uint16_t destination = 0;
    uint16_t transform = 0;
    int32_t scale = 0;

    bool operator==(const DlsConnection&) const = default;
};

using DlsConnectionList = std::vector<DlsConnection>;
