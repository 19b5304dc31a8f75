/*
 * Tests reading a translation document into a table keyed by context, source and comment, and
 * turning the framework-context entries of such a table into text that the framework's
 * LocalisedStrings can parse. The first tests each parse the same sample document, and lookUp
 * turns a missing key into a visible marker. The last tests check that framework text survives a
 * round trip, and how escaping treats backslashes, quotes and control characters.
 */
#include "plugin/TranslationFile.h"

#include <gtest/gtest.h>

namespace
{
juce::String lookUp(const TranslationMap& table, const char* context, const char* source,
                    const char* comment = nullptr)
{
    const auto found = table.find(makeTranslationKey(context, source, comment));
    return found != table.end() ? found->second : juce::String("<none>");
}

// Holds two named contexts and a nameless one, comments that are present, empty or absent, and XML
// entities. It also holds entries that must be dropped (unfinished, obsolete, empty, without
// translation, numerus) and one source given twice.
const char* const sampleFile = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>PluginEditor</name>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Level</source>
        <comment>reverb</comment>
        <translation>Niveau du hall</translation>
    </message>
    <message>
        <source>Level</source>
        <comment>chorus</comment>
        <translation>Niveau du chorus</translation>
    </message>
    <message>
        <source>Size</source>
        <comment></comment>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Rock &amp; &quot;roll&quot; &lt;1&gt;</source>
        <translation>Rock &amp; &apos;roll&apos;</translation>
    </message>
    <message><source>Unfinished</source><translation type="unfinished">Pas fini</translation></message>
    <message><source>Obsolete</source><translation type="obsolete">Vieux</translation></message>
    <message><source>Empty</source><translation></translation></message>
    <message><source>No translation</source></message>
    <message numerus="yes">
        <source>%1 voices</source>
        <translation><numerusform>%1 voix</numerusform><numerusform>%1 voix</numerusform></translation>
    </message>
    <message><source>Twice</source><translation>Premier</translation></message>
    <message><source>Twice</source><translation>Second</translation></message>
</context>
<context>
    <name>PluginProcessor</name>
    <message>
        <source>Open...</source>
        <translation>Ouvrir (processeur)</translation>
    </message>
</context>
<context>
    <message><source>Nameless</source><translation>Sans nom</translation></message>
</context>
</TS>
)";
} // namespace

// The same source under another context or comment is a different key. Level exists only under
// comments, so a lookup with no comment finds nothing.
TEST(TranslationFile, KeysTellContextsAndCommentsApart)
{
    const TranslationMap table = readTranslationFile(sampleFile);
    EXPECT_EQ(lookUp(table, "PluginEditor", "Open..."), "Ouvrir...");
    EXPECT_EQ(lookUp(table, "PluginProcessor", "Open..."), "Ouvrir (processeur)");
    EXPECT_EQ(lookUp(table, "PluginEditor", "Level", "reverb"), "Niveau du hall");
    EXPECT_EQ(lookUp(table, "PluginEditor", "Level", "chorus"), "Niveau du chorus");
    EXPECT_EQ(lookUp(table, "PluginEditor", "Level"), "<none>");
    // An empty comment element and no comment at all are the same key as a null comment.
    EXPECT_EQ(lookUp(table, "PluginEditor", "Size"), "Taille");
    EXPECT_EQ(lookUp(table, "PluginEditor", "Size", ""), "Taille");
    EXPECT_EQ(lookUp(table, "PluginEditor", "Open...", ""), "Ouvrir...");
    // A context without a name element is the empty context.
    EXPECT_EQ(lookUp(table, "", "Nameless"), "Sans nom");
}

TEST(TranslationFile, DecodesEntitiesAndKeepsOnlyFinishedSingularTranslations)
{
    const TranslationMap table = readTranslationFile(sampleFile);
    // Entities are decoded in both the source and the translation before keying.
    EXPECT_EQ(lookUp(table, "PluginEditor", "Rock & \"roll\" <1>"), "Rock & 'roll'");
    for (const char* skipped : {"Unfinished", "Obsolete", "Empty", "No translation", "%1 voices"})
        EXPECT_EQ(lookUp(table, "PluginEditor", skipped), "<none>") << skipped;
    // For the repeated source, the later entry wins.
    EXPECT_EQ(lookUp(table, "PluginEditor", "Twice"), "Second");
    // Eight kept entries: Open... in each of two contexts, Level twice, Size, the entity text,
    // Twice once and Nameless.
    EXPECT_EQ(table.size(), 8u);
}

TEST(TranslationFile, UnreadableTextGivesAnEmptyTable)
{
    // Empty text, non-XML text, unclosed tags and a bare declaration all give an empty table
    // rather than an error.
    for (const char* text : {"", "not XML at all", "<TS><context>", "<?xml version=\"1.0\"?>"})
        EXPECT_TRUE(readTranslationFile(text).empty()) << text;
    EXPECT_TRUE(readTranslationFile("<TS/>").empty());
}

TEST(TranslationFile, FrameworkTextsRoundTripThroughLocalisedStrings)
{
    // Sources with quotes, line feeds, carriage returns and tabs check that the escaping survives
    // a parse by the framework.
    const std::vector<const char*> sources = {"Say \"hi\"", "Two\nlines", "Carriage\rreturn",
                                              "Tab\there", "Untranslated"};
    TranslationMap table;
    table[makeTranslationKey(frameworkContext, "Say \"hi\"", nullptr)] = "Dis \"salut\"";
    table[makeTranslationKey(frameworkContext, "Two\nlines", nullptr)] = "Deux\nlignes";
    table[makeTranslationKey(frameworkContext, "Carriage\rreturn", nullptr)] = "Retour\rchariot";
    table[makeTranslationKey(frameworkContext, "Tab\there", nullptr)] = "Tabulation\tici";
    // Only the framework context reaches the framework.
    table[makeTranslationKey("PluginEditor", "Untranslated", nullptr)] = "Non traduit";

    // Only frameworkContext entries for the listed sources are written, after a language line.
    const juce::String text = makeFrameworkTranslationText("fr", table, sources);
    EXPECT_TRUE(text.startsWith("language: fr\n"));
    // Quotes inside both the source and the translation are escaped with a backslash.
    EXPECT_TRUE(text.contains("\"Say \\\"hi\\\"\" = \"Dis \\\"salut\\\"\"\n"));
    // The line count shows that line feeds and carriage returns inside texts were written escaped
    // rather than raw, so each entry stays on one line.
    EXPECT_EQ(juce::StringArray::fromLines(text).size(), 6);

    // The false argument keeps LocalisedStrings keys case-sensitive.
    const juce::LocalisedStrings strings(text, false);
    EXPECT_EQ(strings.getLanguageName(), "fr");
    for (const char* source : {"Say \"hi\"", "Two\nlines", "Carriage\rreturn", "Tab\there"})
        EXPECT_EQ(strings.translate(source), table[makeTranslationKey(frameworkContext, source, nullptr)])
            << source;
    // The PluginEditor entry never reached the framework, which returns the source unchanged.
    EXPECT_EQ(strings.translate("Untranslated"), "Untranslated");
}

TEST(TranslationFile, EscapingLeavesBackslashesAlone)
{
    // Quotes and control characters gain a backslash, while an existing backslash stays single, so
    // a\b is written as a\b.
    EXPECT_EQ(escapeTranslationText("a\\b \"c\"\n\r\t"), "a\\b \\\"c\\\"\\n\\r\\t");
}
