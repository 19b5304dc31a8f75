#pragma once

#include <memory>

class SynthSoundfontFile;

// Debian's TimGM6mb.sf2 through the SF2 loader, loaded once per test process and shared.
std::shared_ptr<const SynthSoundfontFile> timGm6mbSoundfont();
