/*
 * Keeps every voice in a power-of-two ring whose active range runs from startIndex to endIndex,
 * with positions wrapped by mask. New notes claim positions after endIndex and join the range at
 * commitVoices. Before rendering, prepareRender stops voices that clash with a new note's
 * exclusive class and compacts finished voices out below the range. It also fades voices while the
 * live count exceeds the polyphony or the CPU budget. Rendering takes voices from startIndex up to
 * the renderEnd snapshot through one atomic counter, and the load statistics recorded after each
 * piece feed the CPU budget.
 */
#include "synth/VoicePool.h"

#include <algorithm>
#include <bit>

#include "synth/Generators.h"
#include "synth/Voice.h"
#include "synth/VoiceParam.h"

namespace
{
// Channels tracked for the lowest and highest key of the stealing priorities (omni -1 to 31).
constexpr int trackedChannelLow = -1;
constexpr int trackedChannelCount = 33;

// A finished voice stays in the ring while the mixer still has leftover samples to consume from
// it; such a voice no longer counts as live or as a steal candidate.
bool finishedWithLeftover(const Voice& v)
{
    return v.isFinished() && v.leftover.count > 0;
}

bool isFading(const Voice& v)
{
    return v.fadeLengthBlocks() != 0;
}
} // namespace

VoicePool::VoicePool() = default;

VoicePool::~VoicePool()
{
    // Deletes every voice and parameter block the pool owns.
    clear();
}

void VoicePool::init(SynthContext* sharedContext)
{
    context = sharedContext;
    allocate();
}

void VoicePool::allocate()
{
    const unsigned n = unsigned(polyphonyLimit);
    // The capacity leaves room above the polyphony and is a power of two so that mask can wrap
    // indices: 1024 gives 1024 + 256 + 64 = 1344, rounded up to 2048.
    const unsigned capacity = std::bit_ceil(n + n / 4 + 64);
    // Rebuilding deletes every voice, so any playing note is dropped.
    clear();
    ringCapacity = capacity;
    mask = capacity - 1;
    voices.reserve(capacity);
    params.reserve(capacity);
    for (unsigned i = 0; i < capacity; ++i)
    {
        // Each voice gets its own VoiceParam, and clear deletes both.
        params.push_back(new VoiceParam(context));
        voices.push_back(new Voice(params.back()));
        voices.back()->setBufferSize(blockCapacity);
    }
    // Scratch space for exclusive classes and steals is sized to the capacity here, so
    // prepareRender never allocates.
    exclusiveEntries.resize(capacity);
    exclusiveCount = 0;
    stealRecords.resize(capacity);
    stealGroups.resize(capacity);
    // All indices restart at 0, which leaves the ring empty.
    claimIndex = 0;
    endIndex = 0;
    renderCounter.store(0);
    startIndex = 0;
    renderEnd = 0;
}

void VoicePool::clear()
{
    for (Voice* v : voices)
        delete v;
    for (VoiceParam* p : params)
        delete p;
    voices.clear();
    params.clear();
}

void VoicePool::setPolyphony(int n)
{
    // For example, 0 gives 1024, 8 gives 16 and 10000 gives 4096.
    const int wanted = n <= 0 ? defaultPolyphony : std::clamp(n, minPolyphony, maxPolyphony);
    if (wanted == polyphonyLimit)
        return;
    polyphonyLimit = wanted;
    // Before init there is no context, so only the limit is stored, and init then allocates with
    // it.
    if (context)
        allocate();
}

void VoicePool::setBufferSize(int blocks)
{
    // Only grows, like each voice's own buffers.
    if (blocks <= blockCapacity)
        return;
    blockCapacity = blocks;
    for (Voice* v : voices)
        v->setBufferSize(blocks);
}

void VoicePool::setMaxCpuLoad(int percent)
{
    // Zero or less becomes 1 percent and anything over 100 becomes 100 percent, stored as a
    // fraction.
    cpuShare = percent < 1 ? 0.01f : float(std::min(percent, 100)) * 0.01f;
}

void VoicePool::setSampleRate(int rate)
{
    // Seconds per 64-frame block, for example 1.333 ms at 48000 Hz; the averages restart because
    // they were measured against the previous block time.
    blockTime = 64.0 / double(std::max(rate, 1));
    timePerVoice = 0.0;
    fixedTime = 0.0;
    measurements = 0;
}

// With mask 7, from 6 and to 2, the range is 6, 7, 0, 1: index 7 gives 1 < 4 and is inside, while
// index 3 gives 5 and is outside.
bool VoicePool::inRange(unsigned index, unsigned from, unsigned to) const
{
    // Ring range from .. to - 1; from == to is empty.
    return ((index - from) & mask) < ((to - from) & mask);
}

Voice* VoicePool::claimVoice()
{
    const unsigned index = claimIndex & mask;
    // renderThreads + 1 positions stay unclaimed in front of the start.
    const unsigned last = (startIndex - unsigned(renderThreads) - 1) & mask;
    // With capacity 8 and start and end both at 0, last is 6, so positions 0..5 can be claimed and
    // positions 6 and 7 stay free.
    if (!inRange(index, endIndex, last))
        return nullptr;
    // The index advances only on success, so a failed claim changes nothing.
    ++claimIndex;
    return voices[index];
}

void VoicePool::commitVoices()
{
    // Every voice claimed since the last commit joins the active range at once.
    endIndex = claimIndex & mask;
}

VoicePool::ActiveVoices VoicePool::getActiveVoices() const
{
    ActiveVoices active;
    if (voices.empty())
        return active;
    Voice* const* ring = voices.data();
    // Equal indices give one empty span.
    if (endIndex >= startIndex)
        active.first = {ring + startIndex, endIndex - startIndex};
    else
    {
        // When the range wraps, it runs from start to the end of the ring, then from 0 up to
        // endIndex.
        active.first = {ring + startIndex, ringCapacity - startIndex};
        active.second = {ring, endIndex};
    }
    return active;
}

void VoicePool::prepareRender()
{
    // Exclusive classes must be read before dropping, because dropFinishedVoices uses the entries
    // gathered here to stop older voices.
    applyExclusiveClasses();
    dropFinishedVoices();

    // Fading voices and finished ones waiting on their leftover are not counted, so a steal
    // already under way is not repeated.
    int excess = liveVoiceCount() - polyphonyLimit;
    const int cpuLimit = cpuVoiceLimit();
    // The CPU budget replaces the polyphony only when it is the tighter limit; -1 means the budget
    // sets no limit.
    if (cpuLimit >= 0 && cpuLimit < polyphonyLimit)
        excess = liveVoiceCount() - cpuLimit;
    if (excess > 0)
        stealVoices(startIndex, endIndex, excess);

    // Rendering covers the range as it stands now; voices committed after this point wait for the
    // next prepareRender.
    renderEnd = endIndex;
    // Restarts the shared counter at the first voice of the range.
    renderCounter.store(startIndex, std::memory_order_relaxed);
}

void VoicePool::applyExclusiveClasses()
{
    // Only voices committed since the last render (renderEnd to endIndex) are scanned.
    exclusiveCount = 0;
    for (unsigned i = renderEnd; i != endIndex; i = (i + 1) & mask)
    {
        Voice& v = *voices[i];
        VoiceParam& p = v.parameters();
        const int exclusiveClass = p.currentInteger(gen::exclusiveClass);
        if (exclusiveClass == 0)
            continue;
        const ExclusiveEntry entry{p.channel(), p.soundfontSlot(), p.presetIndex(), p.key(), exclusiveClass, &v};
        // Same channel, soundfont slot, preset and class but a different key: a new note on
        // another key of the class supersedes the earlier one, while repeated strikes of one key
        // are left together.
        auto same = [&](const ExclusiveEntry& e) {
            return e.channel == entry.channel && e.slot == entry.slot && e.preset == entry.preset &&
                   e.exclusiveClass == entry.exclusiveClass && e.key != entry.key;
        };
        ExclusiveEntry* begin = exclusiveEntries.data();
        ExclusiveEntry* found = std::find_if(begin, begin + exclusiveCount, same);
        if (found != begin + exclusiveCount)
        {
            // The earlier voice is finished outright, and its entry now stands for the newer
            // voice.
            found->voice->finish();
            *found = entry;
        }
        else if (exclusiveCount < exclusiveEntries.size())
            exclusiveEntries[exclusiveCount++] = entry;
    }
}

void VoicePool::dropFinishedVoices()
{
    // Kept voices keep their order (so that mixing sums them in the same order whatever the
    // render pieces); dropped ones gather below the new start and become free positions.
    unsigned write = (renderEnd - 1) & mask;
    // count covers only the range rendered last time, so new voices beyond renderEnd stay where
    // they are.
    const unsigned count = (renderEnd - startIndex) & mask;
    unsigned read = write;
    for (unsigned n = 0; n < count; ++n, read = (read - 1) & mask)
    {
        Voice& v = *voices[read];
        // A finished voice whose leftover is consumed is dropped; one still holding leftover is
        // kept for the mixer.
        if (v.isFinished() && v.leftover.count == 0)
            continue;
        // Voices kept here are the older ones, and an exclusive class of a new note stops them at
        // once.
        if (exclusiveCount > 0)
            stopByExclusiveClass(v);
        std::swap(voices[read], voices[write]);
        write = (write - 1) & mask;
    }
    startIndex = (write + 1) & mask;
}

void VoicePool::stopByExclusiveClass(Voice& v)
{
    VoiceParam& p = v.parameters();
    const int channel = p.channel(), slot = p.soundfontSlot(), preset = p.presetIndex();
    const ExclusiveEntry* begin = exclusiveEntries.data();
    // The key is not compared here, so any older voice in the class stops, including one on the
    // same key.
    for (const ExclusiveEntry* e = begin; e != begin + exclusiveCount; ++e)
        if (e->channel == channel && e->slot == slot && e->preset == preset &&
            e->exclusiveClass == p.currentInteger(gen::exclusiveClass))
        {
            v.release(true);
            return;
        }
}

int VoicePool::liveVoiceCount() const
{
    int n = 0;
    for (unsigned i = startIndex; i != endIndex; i = (i + 1) & mask)
    {
        const Voice& v = *voices[i];
        if (!isFading(v) && !finishedWithLeftover(v))
            ++n;
    }
    return n;
}

int VoicePool::cpuVoiceLimit() const
{
    // There is no limit while the budget is disabled, during warm-up, or before any per-voice time
    // is known.
    if (!cpuLimitEnabled || measurements < warmUpMeasurements || timePerVoice <= 0.0)
        return -1;
    // At 44100 Hz with a 0.6 share: 0.6 × 1.451 ms = 0.871 ms, minus 0.071 ms of fixed time,
    // divided by 0.001 ms per voice gives 800 voices.
    const double v = renderThreads * (double(cpuShare) * blockTime - fixedTime) / timePerVoice;
    // A result below 16 is raised to 16; above 4096 the budget sets no limit.
    if (v < double(minPolyphony))
        return minPolyphony;
    if (v > double(maxPolyphony))
        return -1;
    return int(v);
}

void VoicePool::stealVoices(unsigned start, unsigned end, int count)
{
    int lowest[trackedChannelCount], highest[trackedChannelCount];
    // The start values 1000 and -1000 lie beyond any int8_t key, so the first held voice sets both
    // extremes.
    std::fill(std::begin(lowest), std::end(lowest), 1000);
    std::fill(std::begin(highest), std::end(highest), -1000);
    auto tracked = [](int channel) { return channel >= trackedChannelLow && channel < trackedChannelLow + trackedChannelCount; };
    for (unsigned i = start; i != end; i = (i + 1) & mask)
    {
        const Voice& v = *voices[i];
        // Only voices still held (not fading, released, in mode 2, pending release or waiting on
        // leftover) define a channel's key extremes.
        if (isFading(v) || v.isReleased() || v.mode() == 2 || v.pendingRelease() != 0 || finishedWithLeftover(v))
            continue;
        const int channel = v.parameters().channel();
        if (!tracked(channel))
            continue;
        const int c = channel - trackedChannelLow;
        lowest[c] = std::min(lowest[c], v.parameters().key());
        highest[c] = std::max(highest[c], v.parameters().key());
    }

    // Ages count note-ons back from the newest voice, so that a wrapped serial still sorts right.
    const uint32_t newest = uint32_t(voices[(end - 1) & mask]->serial());
    unsigned records = 0;
    for (unsigned i = start; i != end; i = (i + 1) & mask)
    {
        const Voice& v = *voices[i];
        if (isFading(v) || finishedWithLeftover(v))
            continue;
        int priority;
        const int channel = v.parameters().channel();
        // Priority 2 protects young voices and each channel's lowest and highest held key.
        // Priority 0 marks released voices, mode 2 and pending releases as the first to go.
        // Everything else gets 1.
        if (v.age() < v.youngLimit())
            priority = 2;
        else if (v.isReleased() || v.mode() == 2 || v.pendingRelease() != 0)
            priority = 0;
        else if (!tracked(channel))
            priority = 1;
        else
        {
            const int key = v.parameters().key();
            const int c = channel - trackedChannelLow;
            priority = key == lowest[c] || key == highest[c] ? 2 : 1;
        }
        // Unsigned subtraction keeps ages right across a wrap: newest 5 and serial -2 (0xFFFFFFFE)
        // give 7. The level is the last block's amplitude scaled by the sample's peak.
        stealRecords[records++] = {newest - uint32_t(v.serial()), priority, v.currentAmplitude() * v.peak(), i};
    }
    StealRecord* recordBegin = stealRecords.data();
    // Sorting by age places the voices of one note-on next to each other for grouping.
    std::sort(recordBegin, recordBegin + records,
              [](const StealRecord& a, const StealRecord& b) { return a.age > b.age; });

    unsigned groups = 0;
    for (unsigned r = 0; r < records;)
    {
        // A group takes the highest priority and level of its voices, so one protected voice
        // protects the whole note.
        StealGroup g{recordBegin[r].age, recordBegin[r].priority, recordBegin[r].level, r, 0};
        for (; r < records && recordBegin[r].age == g.age; ++r, ++g.recordCount)
        {
            g.priority = std::max(g.priority, recordBegin[r].priority);
            g.level = std::max(g.level, recordBegin[r].level);
        }
        stealGroups[groups++] = g;
    }
    // Equal priority and level: the oldest note-on goes first (each group has its own age).
    StealGroup* groupBegin = stealGroups.data();
    std::sort(groupBegin, groupBegin + groups, [](const StealGroup& a, const StealGroup& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.level != b.level)
            return a.level < b.level;
        return a.age > b.age;
    });

    // Whole groups are faded, so more voices than count may fade; the loop stops once count is
    // covered.
    for (unsigned g = 0; g < groups && count > 0; ++g)
    {
        const StealGroup& group = groupBegin[g];
        for (unsigned r = group.firstRecord; r < group.firstRecord + group.recordCount; ++r)
            voices[recordBegin[r].ringIndex]->fadeOut();
        count -= int(group.recordCount);
    }
}

Voice* VoicePool::nextVoiceToRender()
{
    // Each call takes a distinct position, so concurrent renderers never get the same voice; the
    // counter keeps rising past renderEnd and then yields null.
    const unsigned i = renderCounter.fetch_add(1, std::memory_order_relaxed) & mask;
    return inRange(i, startIndex, renderEnd) ? voices[i] : nullptr;
}

int VoicePool::activeVoiceCount() const
{
    // Counts the range fixed by prepareRender, including fading voices and finished ones kept for
    // their leftover.
    return int((renderEnd - startIndex) & mask);
}

void VoicePool::updateLoadStatistics(double voiceSeconds, int voiceUnits, double otherSeconds, int units)
{
    if (units > 0)
        fixedTime += (otherSeconds / units - fixedTime) * 0.1;
    // Pieces with fewer than 32 voice blocks leave the per-voice time unchanged.
    if (voiceUnits < 32)
        return;
    const double perVoice = voiceSeconds / voiceUnits;
    if (measurements < warmUpMeasurements)
    {
        // During warm-up this is a plain running mean of the first 8 measurements.
        timePerVoice += (perVoice - timePerVoice) / (measurements + 1);
        ++measurements;
        return;
    }
    // After warm-up each sample is capped at twice the average and pulls it up by 30% but down by
    // only 5%. An average of 1 µs and a sample of 5 µs give x = 2 µs and a new average of 1.3 µs.
    const double x = std::min(2.0 * timePerVoice, perVoice);
    timePerVoice += (x - timePerVoice) * (x > timePerVoice ? 0.3 : 0.05);
}
