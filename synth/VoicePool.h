#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

class SynthContext;
class Voice;
class VoiceParam;

// Owns every voice of a synthesiser and keeps the playing ones in a ring. Note starts claim
// the next free ring position and commit it (control side, under the synthesiser's mutex);
// rendering takes voices through one atomic counter (audio thread, no lock). Before every
// render piece, prepareRender applies exclusive classes, drops finished voices and steals
// voices beyond the polyphony or the CPU-load budget. Nothing allocates after allocate().
class VoicePool
{
public:
    static constexpr int defaultPolyphony = 1024;
    static constexpr int minPolyphony = 16;
    static constexpr int maxPolyphony = 4096;
    // Threads that render voices: scales the CPU budget and the ring's unclaimed reserve.
    static constexpr int renderThreads = 1;
    // Measurements averaged before the CPU budget limits anything.
    static constexpr int warmUpMeasurements = 8;

    VoicePool();
    ~VoicePool();
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    // Creates the voices for the current polyphony; voices share the context.
    void init(SynthContext* context);

    // n <= 0 gives the default, else n is held to 16..4096; a change rebuilds the ring and
    // drops every voice.
    void setPolyphony(int n);
    int polyphony() const { return polyphonyLimit; }
    int capacity() const { return ringCapacity; }
    // Grows the per-block control buffers of every voice.
    void setBufferSize(int blocks);
    void setMaxCpuLoad(int percent);
    float maxCpuLoad() const { return cpuShare; }
    void setSampleRate(int rate);
    void setCpuLimitEnabled(bool enabled) { cpuLimitEnabled = enabled; }
    bool isCpuLimitEnabled() const { return cpuLimitEnabled; }

    // Control side. A claimed voice joins the active range only at commitVoices; null when the
    // ring is full.
    Voice* claimVoice();
    void commitVoices();
    // The active range in ring order: one span, or two when it wraps.
    struct ActiveVoices
    {
        std::span<Voice* const> first;
        std::span<Voice* const> second;

        template <typename F>
        void forEach(F&& f) const
        {
            for (Voice* v : first)
                f(*v);
            for (Voice* v : second)
                f(*v);
        }
    };
    ActiveVoices getActiveVoices() const;

    // Render side.
    void prepareRender();
    Voice* nextVoiceToRender();
    int activeVoiceCount() const;
    bool hasVoices() const { return startIndex != endIndex; }
    // After every piece: seconds spent in voices over the voice blocks rendered, and the other
    // seconds over the piece's 64-frame units.
    void updateLoadStatistics(double voiceSeconds, int voiceUnits, double otherSeconds, int units);
    // Voices the CPU budget allows now, or -1 while it sets no limit.
    int cpuVoiceLimit() const;

    double perVoiceTime() const { return timePerVoice; }
    double outsideVoiceTime() const { return fixedTime; }

private:
    struct ExclusiveEntry
    {
        int channel;
        int slot;
        int preset;
        int key;
        int exclusiveClass;
        Voice* voice;
    };
    struct StealRecord
    {
        uint32_t age; // note-ons since this voice's note-on, wrap-safe
        int priority;
        float level;
        unsigned ringIndex;
    };
    struct StealGroup
    {
        uint32_t age;
        int priority;
        float level;
        unsigned firstRecord;
        unsigned recordCount;
    };

    void allocate();
    void clear();
    bool inRange(unsigned index, unsigned from, unsigned to) const;
    void applyExclusiveClasses();
    void dropFinishedVoices();
    void stopByExclusiveClass(Voice& v);
    int liveVoiceCount() const;
    void stealVoices(unsigned start, unsigned end, int count);

    SynthContext* context = nullptr;
    std::vector<Voice*> voices; // the ring
    std::vector<VoiceParam*> params;
    unsigned ringCapacity = 0;
    unsigned mask = 0;
    int blockCapacity = 64;

    // claimIndex and renderCounter run freely (unsigned, wrapping); the others are ring positions.
    unsigned claimIndex = 0;
    unsigned endIndex = 0;
    std::atomic<unsigned> renderCounter{0};
    unsigned startIndex = 0;
    unsigned renderEnd = 0;

    int polyphonyLimit = defaultPolyphony;
    bool cpuLimitEnabled = true;
    float cpuShare = 0.6f;

    std::vector<ExclusiveEntry> exclusiveEntries;
    unsigned exclusiveCount = 0;
    std::vector<StealRecord> stealRecords;
    std::vector<StealGroup> stealGroups;

    double blockTime = 64.0 / 44100.0;
    double timePerVoice = 0.0;
    double fixedTime = 0.0;
    int measurements = 0;
};
