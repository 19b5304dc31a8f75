/*
 * Tests the translation state, which picks a language from the stored setting or the locale
 * variables, loads its table, and answers both its own translate and the framework's TRANS. The
 * fixture gives each test a fresh settings home and clears the locale variables through
 * ScopedEnvironment, restoring them afterwards. Its destructor also clears the framework's
 * mappings, so TRANS starts untranslated in the next test. setLanguage saves the choice, reloads
 * and raises a version counter. Other tests cover the helper mode, concurrent readers, the
 * process-wide free functions, the language list and tag parsing.
 */
#include "plugin/Languages.h"
#include "plugin/TranslationState.h"
#include "plugin/UserSettings.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Sets an environment variable for the life of the object (unset for a null value).
class ScopedEnvironment
{
public:
    // The old value, if there was one, is saved before setting, so the destructor can put it back,
    // or unset the name if it was unset.
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        set(value);
    }
    ~ScopedEnvironment() { set(previous ? previous->c_str() : nullptr); }

private:
    void set(const char* value)
    {
        // The last argument 1 lets setenv overwrite an existing value.
        if (value != nullptr)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

// A private settings home and no locale variables: every test starts from English.
class TranslationStateTest : public ::testing::Test
{
protected:
    // folder is declared before the ScopedEnvironment members, so it is built first and
    // folder.c_str() is valid when they use it. The temp folder is named after the running test.
    TranslationStateTest()
        : folder(testpaths::freshTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name())),
          home("HOME", folder.c_str()), configHome("XDG_CONFIG_HOME", (folder / "config").c_str()),
          lcAll("LC_ALL", nullptr), lcMessages("LC_MESSAGES", nullptr), lang("LANG", nullptr),
          language("LANGUAGE", nullptr)
    {
    }

    // Runs before the members are destroyed, so the mappings are cleared while the environment is
    // still the test's own.
    ~TranslationStateTest() override { juce::LocalisedStrings::setCurrentMappings(nullptr); }

    // Writes the code to the settings file that a state reads when it is built. A failed
    // ASSERT_TRUE here returns only from this helper, not from the calling test.
    static void storeLanguage(const juce::String& code)
    {
        juce::PropertiesFile settings(getSettingsOptions());
        settings.setValue(languageSettingKey, code);
        ASSERT_TRUE(settings.saveIfNeeded());
    }

    static juce::File settingsFile() { return getSettingsOptions().getDefaultFile(); }

    std::filesystem::path folder;
    ScopedEnvironment home, configHome, lcAll, lcMessages, lang, language;
};
} // namespace

TEST_F(TranslationStateTest, StoredLanguageIsLookedUpPerContextAndComment)
{
    storeLanguage("fr");
    // Built after storeLanguage, so it reads "fr" from the file.
    const TranslationState state(false);
    EXPECT_EQ(state.getLanguageSetting(), "fr");
    EXPECT_EQ(state.getLanguageCode(), "fr");
    EXPECT_EQ(state.translate("PluginEditor", "Open...", nullptr), "Ouvrir...");
    EXPECT_EQ(state.translate("PluginEditor", "Level", "reverb"), "Niveau");
    EXPECT_EQ(state.translate("PluginEditor", "Depth", "chorus"), "Profondeur");
    EXPECT_EQ(state.translate("PluginProcessor", "Equal", "Equal musical temperament"), "Égal");
    EXPECT_EQ(state.translate("PluginProcessor", "Channel %1", nullptr), "Canal %1");
    // Without its comment, or under another context or comment, a text is not found.
    EXPECT_EQ(state.translate("PluginEditor", "Level", nullptr), "Level");
    EXPECT_EQ(state.translate("PluginEditor", "Depth", "reverb"), "Depth");
    EXPECT_EQ(state.translate("Elsewhere", "Open...", nullptr), "Open...");
    EXPECT_EQ(state.translate("PluginEditor", "Never written down", nullptr), "Never written down");
    // An untranslated text comes back as its source decoded as UTF-8, not as raw bytes.
    EXPECT_EQ(state.translate("PluginEditor", "Grüße", nullptr), juce::String::fromUTF8("Grüße"));
    // A null source gives an empty string.
    EXPECT_EQ(state.translate("PluginEditor", nullptr, nullptr), "");
    // The framework's own widgets follow.
    EXPECT_EQ(TRANS("Cancel"), "Annuler");
}

TEST_F(TranslationStateTest, UnknownStoredLanguageGivesEnglish)
{
    // Each stored value is reported back unchanged, yet each one leaves the code at en, and TRANS
    // stays English too.
    for (const char* stored : {"xx", "EN-gb", "klingon", "fr.xml", "en"})
    {
        storeLanguage(stored);
        const TranslationState state(false);
        EXPECT_EQ(state.getLanguageSetting(), stored);
        EXPECT_EQ(state.getLanguageCode(), "en") << stored;
        EXPECT_EQ(state.translate("PluginEditor", "Open...", nullptr), "Open...") << stored;
        EXPECT_EQ(TRANS("Cancel"), "Cancel") << stored;
    }
}

TEST_F(TranslationStateTest, EmptySettingFollowsTheLocaleVariables)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* expectedCode;
    };
    // Each row holds LC_ALL, LC_MESSAGES, LANG, LANGUAGE and the expected code. As the rows show,
    // the first non-empty of LC_ALL, LC_MESSAGES and LANG decides, and an empty string counts as
    // unset. LANGUAGE, skipping empty items, is used only when those three are all unset. C,
    // POSIX, C.UTF-8 and unknown languages such as tlh give en.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
        {nullptr, nullptr, "pt_BR.UTF-8", "fr:de", "pt"},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", nullptr, "ja"},
        {"zh-Hans-CN", "ja_JP.UTF-8", "de_DE.UTF-8", nullptr, "zh"},
        {"", "", "sr_RS@latin", nullptr, "sr"},
        {nullptr, nullptr, nullptr, ":ko:en", "ko"},
        {"C", nullptr, "fr_FR.UTF-8", nullptr, "en"},
        {nullptr, nullptr, "C.UTF-8", "fr", "en"},
        {nullptr, nullptr, "POSIX", nullptr, "en"},
        {nullptr, nullptr, "tlh_US.UTF-8", nullptr, "en"},
        {nullptr, nullptr, "en_GB.UTF-8", "de", "en"},
    };
    for (const Case& c : cases)
    {
        // Scoped to one iteration, so every row starts from the fixture's cleared variables.
        const ScopedEnvironment a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages),
            l("LANG", c.lang), g("LANGUAGE", c.language);
        // Built per row, after the variables are set, because the language is chosen at
        // construction.
        const TranslationState state(false);
        EXPECT_EQ(state.getLanguageSetting(), "");
        EXPECT_EQ(state.getLanguageCode(), c.expectedCode)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
}

TEST_F(TranslationStateTest, Lv2HelperUsesEnglishWithoutReadingTheSettings)
{
    storeLanguage("fr");
    const ScopedEnvironment l("LANG", "de_DE.UTF-8");
    // With true, neither the stored fr nor the de from LANG is used.
    TranslationState state(true);
    EXPECT_EQ(state.getLanguageSetting(), "");
    EXPECT_EQ(state.getLanguageCode(), "en");
    EXPECT_EQ(state.translate("PluginEditor", "Open...", nullptr), "Open...");

    // A choice made inside the helper is not written to the settings file either.
    state.setLanguage("it");
    EXPECT_EQ(state.getLanguageCode(), "en");
    // The file still holds the fr stored above.
    EXPECT_EQ(juce::PropertiesFile(getSettingsOptions()).getValue(languageSettingKey), "fr");
}

TEST(Lv2HelperDetection, LooksAtTheFileNameOfTheHostProgram)
{
    // The cases accept a file name that begins with juce_lv2_helper in lower case, in any folder.
    // A folder of that name, another letter case, another prefix or an empty path does not count.
    EXPECT_TRUE(isLv2HelperProgram("/usr/lib/x86_64-linux-gnu/juce/juce_lv2_helper"));
    EXPECT_TRUE(isLv2HelperProgram("/build/Orvanelle_artefacts/juce_lv2_helper_v2"));
    EXPECT_TRUE(isLv2HelperProgram("juce_lv2_helper"));
    EXPECT_FALSE(isLv2HelperProgram("/usr/bin/Juce_lv2_helper"));
    EXPECT_FALSE(isLv2HelperProgram("/opt/juce_lv2_helper/bin/host"));
    EXPECT_FALSE(isLv2HelperProgram("/usr/bin/my_juce_lv2_helper"));
    EXPECT_FALSE(isLv2HelperProgram(""));
    // The test program itself is no helper.
    EXPECT_FALSE(isLv2HelperProcess());
}

TEST_F(TranslationStateTest, SetLanguageSavesReloadsAndRaisesTheVersion)
{
    TranslationState state(false);
    // Versions are compared against this start value, not against a fixed number.
    const int start = state.getVersion();
    EXPECT_EQ(TRANS("Cancel"), "Cancel");

    state.setLanguage("de");
    // One real change raises the version by exactly one.
    EXPECT_EQ(state.getVersion(), start + 1);
    EXPECT_EQ(state.getLanguageCode(), "de");
    EXPECT_EQ(state.translate("PluginEditor", "Settings", nullptr), "Einstellungen");
    EXPECT_EQ(TRANS("Cancel"), "Abbrechen");
    // FLNM is kept as is inside the framework text.
    EXPECT_EQ(TRANS("There's already a file called: FLNM"), "Es gibt bereits eine Datei namens: FLNM");
    EXPECT_EQ(juce::PropertiesFile(getSettingsOptions()).getValue(languageSettingKey), "de");

    // The same choice again touches neither the file nor the version.
    ASSERT_TRUE(settingsFile().deleteFile());
    state.setLanguage("de");
    EXPECT_EQ(state.getVersion(), start + 1);
    EXPECT_FALSE(settingsFile().exists());

    state.setLanguage("en");
    EXPECT_EQ(state.getVersion(), start + 2);
    EXPECT_EQ(state.translate("PluginEditor", "Settings", nullptr), "Settings");
    EXPECT_EQ(TRANS("Cancel"), "Cancel");

    // Back to following the system, which asks for Italian.
    const ScopedEnvironment l("LANG", "it_IT.UTF-8");
    // An empty setting lets the locale variables choose again, here it from LANG.
    state.setLanguage("");
    EXPECT_EQ(state.getVersion(), start + 3);
    EXPECT_EQ(state.getLanguageCode(), "it");
    // The "unset" default shows the key is stored with an empty value rather than removed.
    EXPECT_EQ(juce::PropertiesFile(getSettingsOptions()).getValue(languageSettingKey, "unset"), "");

    // A new state (another process) starts from the stored choice.
    state.setLanguage("ja");
    // A fresh state reads the saved ja from the file.
    EXPECT_EQ(TranslationState(false).getLanguageCode(), "ja");
}

TEST_F(TranslationStateTest, ReadersOnOtherThreadsSeeWholeTablesWhileTheLanguageChanges)
{
    TranslationState state(false);
    // Every full translation of Panic in the cycled languages, English included. Any other result
    // means a reader saw a partly switched table.
    const juce::StringArray valid = {"Panic", "Panik", "Panique", juce::String::fromUTF8("パニック")};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!done.load())
                if (!valid.contains(state.translate("PluginEditor", "Panic", nullptr)))
                    ++wrong;
        });
    // Eighty changes that end on en, which the final check relies on.
    for (int round = 0; round < 20; ++round)
        for (const char* code : {"de", "fr", "ja", "en"})
            state.setLanguage(code);
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(state.getLanguageCode(), "en");
}

TEST_F(TranslationStateTest, ProcessWideStateAnswersTheFreeFunctions)
{
    // The process-wide state outlives single tests, so its version is read first and later values
    // are compared to it.
    const int start = getTranslationVersion();
    EXPECT_EQ(&getTranslationState(), &getTranslationState());
    setLanguage("es");
    EXPECT_EQ(getTranslationVersion(), start + 1);
    EXPECT_EQ(translateText("PluginEditor", "Panic"), "Pánico");
    EXPECT_EQ(translateText("PluginEditor", "Level", "chorus"), "Nivel");
    // Leaves the process-wide state in English for whatever runs next.
    setLanguage("en");
    EXPECT_EQ(translateText("PluginEditor", "Panic"), "Panic");
}

TEST(Languages, ListsEnglishAndEveryFileSortedByDisplayName)
{
    std::vector<std::string> codes;
    for (const Language& language : getLanguages())
    {
        codes.push_back(language.code.toStdString());
        EXPECT_EQ(language.displayName, getLanguageDisplayName(language.code));
    }
    // Sixteen codes including en, in the order of their display names.
    const std::vector<std::string> expected = {"de", "en", "nl", "ca", "da", "es", "fr", "it",
                                               "pl", "pt", "cs", "ru", "sr", "ja", "zh", "ko"};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(getLanguageDisplayName("sr"), juce::String::fromUTF8("српски"));
    // An unknown code gives the code itself as its name.
    EXPECT_EQ(getLanguageDisplayName("tlh"), "tlh");
}

TEST(Languages, CodeFromTagCutsRegionScriptEncodingAndModifier)
{
    EXPECT_EQ(languageCodeFromTag("pt-BR"), "pt");
    EXPECT_EQ(languageCodeFromTag("zh-Hans-CN"), "zh");
    EXPECT_EQ(languageCodeFromTag("de_AT.UTF-8"), "de");
    EXPECT_EQ(languageCodeFromTag("sr_RS@latin"), "sr");
    EXPECT_EQ(languageCodeFromTag("ca@valencia"), "ca");
    EXPECT_EQ(languageCodeFromTag("FR"), "fr");
    // The C locale yields "c" here, and the state maps it to English, as the locale table shows.
    EXPECT_EQ(languageCodeFromTag("C.UTF-8"), "c");
    EXPECT_EQ(languageCodeFromTag(""), "");
}
