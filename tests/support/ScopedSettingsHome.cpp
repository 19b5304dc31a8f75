#include "tests/support/ScopedSettingsHome.h"

#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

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
    // ctest runs every test of a suite as its own process, side by side: each process gets a
    // home of its own, or one would wipe the settings another is reading.
    : homeFolder(testpaths::freshTempFolder("home-" + testName + "-" + std::to_string(getpid()))),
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
    std::error_code ignored;
    std::filesystem::remove_all(homeFolder, ignored);
}
