#pragma once

#include <filesystem>
#include <string>

// Where the tests find their data and may write temporary files.
namespace testpaths
{
// The Debian soundfonts the tests use.
inline const char* timGm6mb() { return "/usr/share/sounds/sf2/TimGM6mb.sf2"; }
inline const char* fluidR3Gm() { return "/usr/share/sounds/sf2/FluidR3_GM.sf2"; }
inline const char* fluidR3MonoSf3() { return "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"; }
inline const char* museScoreLiteSf3() { return "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"; }
// General MIDI songs.
inline const char* openMsxFolder() { return "/usr/share/games/openttd/baseset/openmsx"; }

// A fresh, empty folder below the build tree for one test (named after it).
std::filesystem::path freshTempFolder(const std::string& name);
} // namespace testpaths
