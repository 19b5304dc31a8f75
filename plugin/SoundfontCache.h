#pragma once

#include <functional>
#include <memory>
#include <string>

class PluginSoundfont;

using SoundfontLoader = std::function<std::shared_ptr<PluginSoundfont>()>;
using SoundfontMatcher = std::function<bool(const PluginSoundfont&)>;

// The process-wide cache of loaded soundfonts, shared by every plug-in instance. It
// keeps only weak references: a soundfont lives as long as some instance holds it.
//
// Gives the live handle recorded for key when there is one (and the matcher, unless
// empty, accepts it); else runs the loader and records what it returns. Loads of one
// key run one at a time, so a second instance waits for the first and shares its
// result; loads of different keys run in parallel. A handle the matcher refuses is
// loaded afresh and not recorded. The loader's error texts are left as it wrote them.
std::shared_ptr<PluginSoundfont> loadCachedSoundfont(const std::string& key, const SoundfontLoader& loader,
                                                     const SoundfontMatcher& matcher);
