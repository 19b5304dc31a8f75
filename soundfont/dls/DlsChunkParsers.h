#pragma once

#include <string_view>

#include "soundfont/dls/DlsRecords.h"

// Decoders of single DLS chunks from their bytes. Short chunks leave the missing fields 0.

DlsWaveSample parseWsmp(std::string_view bytes);

// Appends the connection blocks of an "art1" (isArt1) or "art2" chunk. Level-1 blocks are
// reduced to their level-2 meaning.
void parseConnectionBlocks(std::string_view bytes, bool isArt1, DlsConnectionList& list);

// The value of a "cdl " condition chunk, against the fixed answers this player gives.
bool evaluateDlsCondition(std::string_view bytes);

// Little-endian fields; 0 when the field does not lie wholly inside the bytes.
uint16_t dlsUint16At(std::string_view bytes, uint64_t offset);
uint32_t dlsUint32At(std::string_view bytes, uint64_t offset);
