#include "tests/support/ScopedSettingsHome.h"

#include "tests/support/TestPaths.h"

#include <cstdlib>

namespace
{
std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}
} // namespace

ScopedSettingsHome::ScopedSettingsHome(const std::string& testName)
    : homeFolder(testpaths::freshTempFolder("home-" + testName)),
      savedHome(environment("HOME")),
      savedConfigHome(environment("XDG_CONFIG_HOME"))
{
    setenv("HOME", homeFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", configFolder().c_str(), 1);
}

ScopedSettingsHome::~ScopedSettingsHome()
{
    restore("HOME", savedHome);
    restore("XDG_CONFIG_HOME", savedConfigHome);
}
