// orvanelle-info [--samples] FILE
// Loads an SF2/SF3 soundfont and prints its INFO texts ("KEY: text", line breaks written as
// \n), one line per preset in preset-key order ("bbb:ppp Name"), and with --samples one
// tab-separated line per sample ending in an FNV-1a 64 hash of its decoded data.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "soundfont/Sf2Reader.h"
#include "soundfont/SynthSoundfontFile.h"

namespace
{
std::string escapeLineBreaks(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out.push_back(c);
    }
    return out;
}

// FNV-1a 64 over the 16-bit words as little-endian bytes, then the 24-bit low bytes.
uint64_t hashSampleData(const ISynthSample& sample)
{
    int length = 0;
    int16_t* data16 = nullptr;
    uint8_t* data24 = nullptr;
    sample.getData(length, data16, data24, false);
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (int i = 0; i < length; ++i)
    {
        const auto word = static_cast<uint16_t>(data16[i]);
        add(static_cast<uint8_t>(word & 0xFF));
        add(static_cast<uint8_t>(word >> 8));
    }
    if (data24)
        for (int i = 0; i < length; ++i)
            add(data24[i]);
    return hash;
}

int usage()
{
    std::fprintf(stderr, "usage: orvanelle-info [--samples] FILE\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    bool withSamples = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--samples") == 0)
            withSamples = true;
        else if (!path)
            path = argv[i];
        else
            return usage();
    }
    if (!path)
        return usage();

    Sf2Reader::FileSource source(path);
    std::string error = "cannot open the file";
    std::unique_ptr<SynthSoundfontFile> soundfont;
    if (source.isOpen())
        soundfont = SynthSoundfontFile::loadSf2(source, error);
    if (!soundfont)
    {
        std::printf("error: %s\n", error.c_str());
        return 1;
    }

    for (const auto& [key, text] : soundfont->getInfoTexts())
        std::printf("%s: %s\n", key.c_str(), escapeLineBreaks(text).c_str());

    std::vector<int> order(static_cast<size_t>(soundfont->presetCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    auto key = [&](int index) {
        const ISynthInstPrst* preset = soundfont->preset(index);
        return preset->bank() * 128 + preset->presetNumber();
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    for (int index : order)
    {
        const ISynthInstPrst* preset = soundfont->preset(index);
        std::printf("%03d:%03d %s\n", preset->bank(), preset->presetNumber(),
                    soundfont->getPresetName(index).c_str());
    }

    if (withSamples)
    {
        // The model keeps no sample names; they come from the file's headers.
        Sf2Reader reader;
        reader.read(source);
        for (int i = 0; i < soundfont->sampleCount(); ++i)
        {
            const ISynthSample& sample = *soundfont->sample(i);
            const std::string name = static_cast<size_t>(i) < reader.samples.size() ? reader.samples[i].name : "";
            std::printf("%d\t%s\t%u\t%u\t%u\t%u\t%u\t%d\t%u\t%.6f\t%016llx\n", i, name.c_str(), sample.sampleRate(),
                        sample.length(), sample.loopStart(), sample.loopEnd(), sample.rootKey(),
                        sample.pitchCorrection(), sample.sampleType(), sample.peakAmplitude(),
                        static_cast<unsigned long long>(hashSampleData(sample)));
        }
    }
    return 0;
}
