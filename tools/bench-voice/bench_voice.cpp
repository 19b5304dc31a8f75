// Nanoseconds per voice-frame of a looped voice at several pitches: the inner loop of the
// whole instrument. Run from the dev build: build/dev/tools/bench-voice/bench-voice
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "synth/Generators.h"
#include "tests/support/VoiceRig.h"

namespace
{
constexpr int kFramesPerCall = 4096; // 64 control blocks

// ratio: playback step in samples per frame; sweep: the modulation envelope moves the
// cutoff every block, so the filter coefficients are recomputed each block; with24: 24-bit data.
void renderLoopedVoice(benchmark::State& state, double ratio, bool sweep, bool with24)
{
    VoiceRig rig;
    const int length = 1 << 16;
    rig.sample.setData(testsamples::sine(length, 0.0123, 20000.0));
    if (with24)
        rig.sample.data24.assign(length, 0x5A);
    rig.sample.loopStartAt = 1000;
    rig.sample.loopEndAt = length - 1000;
    rig.zone().set(gen::sampleModes, 1);
    const double cents = 1200.0 * std::log2(ratio);
    rig.zone().set(gen::coarseTune, int(cents / 100.0)).set(gen::fineTune, int(std::lround(std::fmod(cents, 100.0))));
    if (sweep)
        rig.zone()
            .set(gen::initialFilterFc, 6000)
            .set(gen::initialFilterQ, 100)
            .set(gen::modEnvToFilterFc, 6000)
            .set(gen::attackModEnv, 1200)
            .set(gen::decayModEnv, 1200)
            .set(gen::sustainModEnv, 500);
    rig.start(60, 100);
    std::vector<float> out(kFramesPerCall);
    for (auto _ : state)
    {
        rig.voice->render(out.data(), kFramesPerCall);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] = benchmark::Counter(double(kFramesPerCall),
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE(renderLoopedVoice, ratio_0_5, 0.5, false, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_1, 1.0, false, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_1_37, 1.37, false, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_2, 2.0, false, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_4, 4.0, false, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_1_37_swept_filter, 1.37, true, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_4_swept_filter, 4.0, true, false);
BENCHMARK_CAPTURE(renderLoopedVoice, ratio_1_37_24bit, 1.37, false, true);

BENCHMARK_MAIN();
