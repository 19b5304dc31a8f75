#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Points HOME and XDG_CONFIG_HOME at a fresh folder for the life of the object, so a
// test never reads or writes the user's own settings; restores both afterwards.
class ScopedSettingsHome
{
public:
    explicit ScopedSettingsHome(const std::string& testName);
    ~ScopedSettingsHome();
    ScopedSettingsHome(const ScopedSettingsHome&) = delete;
    ScopedSettingsHome& operator=(const ScopedSettingsHome&) = delete;

    const std::filesystem::path& home() const { return homeFolder; }
    std::filesystem::path configFolder() const { return homeFolder / "config"; }

private:
    std::filesystem::path homeFolder;
    std::optional<std::string> savedHome;
    std::optional<std::string> savedConfigHome;
};
