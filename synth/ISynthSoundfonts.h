#pragma once

class ISynthSoundfont;

// The slot table through which the synthesiser reaches loaded soundfonts: voices name a
// soundfont by its slot index only.
class ISynthSoundfonts
{
public:
    virtual ~ISynthSoundfonts() = default;
    // The soundfont of an active slot; null for any other slot or an index outside the table.
    virtual const ISynthSoundfont* getSoundfont(int index) const = 0;
};
