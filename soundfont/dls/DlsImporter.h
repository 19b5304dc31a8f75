#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "soundfont/ISoundfontBuilder.h"
#include "soundfont/Sf2Reader.h"
#include "soundfont/SynthModulator.h"
#include "soundfont/dls/DlsArticulation.h"
#include "soundfont/dls/DlsRecords.h"
#include "soundfont/dls/DlsZone.h"

// Reads a DLS file (RIFF form "DLS ", levels 1 and 2) into plain records and describes it
// in an import builder: one sample per wave channel, one instrument and one preset per DLS
// instrument. Damaged structure is tolerated; only a file that is not DLS fails. One
// importer serves one load.
class DlsImporter
{
public:
    // False only when the file is not a DLS file. The source must stay readable until the
    // model is built, which reads the wave data from it again.
    bool import(Sf2Reader::Source& byteSource, const std::string& utf8Path, ISoundfontBuilder& target);

    // The reading half.
    bool readTopLevel();
    std::vector<DlsChunk> listChunks(uint64_t begin, uint64_t end);
    bool conditionHolds(const std::vector<DlsChunk>& chunks);
    void readInstrument(const DlsChunk& chunk);
    void readRegion(const DlsChunk& chunk, DlsInstrument& instrument);
    bool readArticulation(const DlsChunk& chunk, DlsConnectionList& art1, DlsConnectionList& art2);
    void readWavePool(const DlsChunk& chunk);
    void readWave(const DlsChunk& chunk, uint32_t poolOffset);

    // The import half.
    void addSamples();
    void linkStereoPairs();
    std::vector<DlsZone> makeZones(const DlsInstrument& instrument, const DlsRegion& region);
    void addInstrument(const DlsInstrument& instrument, std::vector<DlsZone>& zones);
    void addModulators(ElementId element, const std::vector<SynthModulator>& modulators, int& runningIndex);
    int waveIndex(const DlsRegion& region) const;

    // More channels than this are not made into samples: a hostile header could otherwise
    // turn one tiny wave into thousands of samples, each decoding the whole wave.
    static constexpr uint16_t maximumWaveChannels = 64;

    Sf2Reader::Source* source = nullptr;
    std::string path; // UTF-8, '/' separators; empty for a load from memory
    ISoundfontBuilder* builder = nullptr;
    std::map<std::string, std::string> info;
    std::vector<uint32_t> poolTable;
    std::vector<DlsWave> waves;
    std::vector<DlsInstrument> instruments;

private:
    // How the regions of one instrument use a wave.
    struct WaveUse
    {
        uint32_t firstChannel = 0;
        bool mixedChannels = false; // regions of the wave name different channels
    };

    void indexWaves();
    void setSoundfontTexts();
    void prepareInstrument(const DlsInstrument& instrument);
    void takePreset(int bank, int number);
    int presetNumberFor(int bank, int program);

    std::map<uint32_t, int> wavesByPoolOffset; // the first wave at each pool offset
    std::map<int, int> takenPresets;           // bank * 128 + program -> presets on it
    std::map<int, int> numbersTaken;           // bank -> distinct numbers taken in it
    // Per instrument, so that a hostile region count stays linear.
    const DlsInstrument* preparedInstrument = nullptr;
    std::unique_ptr<DlsArticulation> instrumentArticulation;
    std::map<int, WaveUse> waveUses;
};

// The texts of a LIST "INFO" under their four-letter identifiers, as UTF-8.
void readInfoList(DlsImporter& importer, const DlsChunk& chunk, std::map<std::string, std::string>& texts);
