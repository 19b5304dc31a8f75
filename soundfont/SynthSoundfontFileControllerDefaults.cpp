/*
 * Passes each stored controller word to the MIDI processor as an index plus bipolar and negative
 * flags, in stored order and with duplicates included.
 */
#include "soundfont/SynthSoundfontFile.h"

#include "synth/MidiProcessor.h"

void SynthSoundfontFile::applyControllerDefaults(MidiProcessor& midi) const
{
    for (uint16_t word : controllers)
        midi.setControllerDefault(SourceWord::index(word), SourceWord::isBipolar(word),
                                  SourceWord::isNegative(word));
}
