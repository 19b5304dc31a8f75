/*
 * Builds a synth model from an SF2 or SF3 source. The reader parses the source first, then its
 * info, instruments and presets are copied into the model. Each sample record then becomes a
 * Sample, whose data is read back from the same source. A compressed record is decoded as Ogg
 * Vorbis and any other is read as PCM. A bad_alloc anywhere in loading becomes the "not enough
 * memory" error and a null result.
 */
#include "soundfont/SynthSoundfontFile.h"

#include <new>

#include "soundfont/Sf2SampleData.h"
#include "soundfont/VorbisSample.h"

std::unique_ptr<SynthSoundfontFile> SynthSoundfontFile::loadSf2(Sf2Reader::Source& source, std::string& error)
{
    try
    {
        Sf2Reader reader;
        if (!reader.read(source))
        {
            error = reader.error;
            return nullptr;
        }
        // The model is held by unique_ptr from here on, so a bad_alloc thrown by a later step
        // frees it before the catch returns null.
        std::unique_ptr<SynthSoundfontFile> model(new SynthSoundfontFile);
        model->info = reader.info;
        model->addElements(reader.instruments, false, true);
        model->addElements(reader.presets, true, true);
        // Reserving one slot per record keeps the push_back calls below from reallocating the
        // sample list.
        model->samples.reserve(reader.samples.size());
        for (const SampleRecord& record : reader.samples)
        {
            SampleHeader header;
            header.length = record.length;
            header.sampleRate = record.sampleRate;
            header.loopStart = record.loopStart;
            header.loopEnd = record.loopEnd;
            header.rootKey = record.rootKey;
            header.pitchCorrection = record.pitchCorrection;
            header.sampleType = record.sampleType;
            header.sampleLink = record.sampleLink;
            model->samples.push_back(std::make_unique<Sample>(header));
            // The sample is loaded only after it is in the model, so the model owns it even if
            // loading throws.
            model->samples.back()->load(source, record);
        }
        return model;
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory";
        return nullptr;
    }
}

void SynthSoundfontFile::Sample::load(Sf2Reader::Source& source, const SampleRecord& record)
{
    std::unique_ptr<int16_t[]> data16;
    std::unique_ptr<uint8_t[]> data24;
    uint32_t count = 0;
    // Neither branch reports failure. A sample whose data cannot be read or decoded still gets
    // attachData, with count 0.
    if (record.compressed)
    {
        // The header length of a compressed sample is the byte size of its Ogg stream.
        if (const auto block = readSourceBlock(source, record.dataOffset, record.length))
            data16 = decodeVorbisSample(block.get(), record.length, count);
    }
    else if (readPcmData(source, record.dataOffset, record.data24Offset, record.length, data16, data24))
    {
        // The count is set only when the PCM read succeeds. Otherwise it stays 0 and the buffers
        // stay null.
        count = record.length;
    }
    attachData(std::move(data16), std::move(data24), count);
}
