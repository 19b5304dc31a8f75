// Every text the code hands to translateText, and every framework text, must be translated in
// every built-in file, with the placeholders of its source. The code is scanned at test time,
// so a new call in plugin/ or editor/ is checked without touching this test; texts must be
// passed as string literals for that.

#include "plugin/EmbeddedResources.h"
#include "plugin/TranslationFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One translateText call found in scanned code. context, source and comment hold the decoded
// literal text, and comment is empty when the third argument is missing, nullptr or NULL. where is
// "path:line" for failure messages, e.g. "sample:6".
struct TranslateCall
{
    std::string context;
    std::string source;
    std::string comment;
    std::string where;
};

std::string unescapeLiteral(const std::string& body)
{
    std::string text;
    for (size_t i = 0; i < body.size(); ++i)
    {
        if (body[i] != '\\' || i + 1 == body.size())
        {
            text += body[i];
            continue;
        }
        const char next = body[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return text;
}

// The text of one or more adjacent string literals ("a" "b" reads as "ab").
std::string literalText(const std::string& literals)
{
    // Group 1 is the body between the quotes. A body may not hold an unescaped quote, backslash or
    // line break, and a u8 prefix is accepted and dropped.
    static const std::regex literal(R"re((?:u8)?"((?:[^"\\\n]|\\.)*)")re");
    std::string text;
    // Each literal found is decoded and appended, which joins adjacent literals. Text outside
    // quotes, such as whitespace or the words nullptr and NULL, adds nothing, so those give an
    // empty string.
    for (std::sregex_iterator it(literals.begin(), literals.end(), literal), end; it != end; ++it)
        text += unescapeLiteral((*it)[1].str());
    return text;
}

// Matches only calls whose first two arguments are literal sequences and whose optional third is a
// literal sequence, nullptr or NULL. A call passing a variable, or a declaration with parameter
// names, does not match and is silently left out.
std::vector<TranslateCall> findTranslateCalls(const std::string& code, const std::string& where)
{
    // One literal, then any number of further literals separated only by whitespace, so a text
    // split over several lines is taken whole.
    static const std::string literals = R"re((?:u8)?"(?:[^"\\\n]|\\.)*"(?:\s*(?:u8)?"(?:[^"\\\n]|\\.)*")*)re";
    // The \b stops names that merely end in translateText, such as mytranslateText, from matching.
    // Whitespace is allowed around the parentheses and commas.
    static const std::regex call("\\btranslateText\\s*\\(\\s*(" + literals + ")\\s*,\\s*(" + literals
                                 + ")\\s*(?:,\\s*(" + literals + "|nullptr|NULL)\\s*)?\\)");
    std::vector<TranslateCall> calls;
    for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it)
    {
        const std::smatch& match = *it;
        const size_t line = 1 + std::count(code.begin(), code.begin() + match.position(0), '\n');
        calls.push_back({literalText(match[1].str()), literalText(match[2].str()),
                         literalText(match[3].str()), where + ":" + std::to_string(line)});
    }
    return calls;
}

// Walks every .cpp and .h file under the plugin and editor folders of the source root,
// recursively. A folder that does not exist is skipped rather than failing.
std::vector<TranslateCall> findTranslateCallsInSources()
{
    std::vector<TranslateCall> calls;
    for (const char* folder : {"plugin", "editor"})
    {
        const std::filesystem::path root = std::filesystem::path(ORVANELLE_SOURCE_DIR) / folder;
        if (!std::filesystem::is_directory(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            // Read in binary so the bytes, and thus the newline counts behind line numbers, are
            // those on disk.
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream code;
            code << file.rdbuf();
            // Relative to the source root, so messages name the file as it sits in the tree.
            const std::string where = std::filesystem::relative(entry.path(), ORVANELLE_SOURCE_DIR).string();
            for (TranslateCall& call : findTranslateCalls(code.str(), where))
                calls.push_back(std::move(call));
        }
    }
    return calls;
}

// One built-in translation file: its resource file name for messages, the raw text for the XML
// checks, and the table readTranslationFile builds from that text.
struct BuiltInFile
{
    std::string fileName;
    juce::String text;
    TranslationMap translations;
};

// One entry per embedded resource, in the order getEmbeddedResourceNames gives. The bytes are
// decoded as UTF-8 using the size the lookup writes back.
std::vector<BuiltInFile> builtInFiles()
{
    std::vector<BuiltInFile> files;
    for (const char* resourceName : getEmbeddedResourceNames())
    {
        int size = 0;
        const char* data = getEmbeddedResource(resourceName, size);
        const juce::String text = juce::String::fromUTF8(data, size);
        files.push_back({getEmbeddedResourceFileName(resourceName), text, readTranslationFile(text)});
    }
    return files;
}

// Collects the %N placeholders (one digit) and FLNM in a text. Sorting lets a translation reorder
// them, while duplicates stay, so a placeholder used twice must appear twice. Example: "%2 of %1"
// and "%1 von %2" both give {%1, %2}. In "%12" only "%1" is found.
std::vector<std::string> placeholders(const std::string& text)
{
    static const std::regex placeholder(R"(%\d|FLNM)");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.push_back(it->str());
    std::sort(found.begin(), found.end());
    return found;
}

// The source part of a translation key (context, 0x04, source, 0x04, comment).
std::string sourceOfKey(const std::string& key)
{
    // Takes the text between the first and second separators. Without a second one, find gives
    // npos and substr returns everything after the first.
    const size_t first = key.find('\x04');
    return key.substr(first + 1, key.find('\x04', first + 1) - first - 1);
}
} // namespace

// Runs the scanner over each call form in use: odd spacing, a third argument as a literal or
// nullptr, escaped quotes, and literals split across lines. The variable argument and the
// declaration must not count, which leaves 5 calls.
TEST(TranslationCoverage, ScannerReadsTheCallFormsTheCodeUses)
{
    const std::string code = R"code(
        label.setText(translateText("PluginEditor", "Open..."), juce::dontSendNotification);
        auto level = translateText ( "PluginEditor" , "Level", "reverb" );
        auto none = translateText("PluginEditor", "Size", nullptr);
        auto quoted = translateText("PluginEditor", "Say \"hi\"\tnow");
        auto joined = translateText("PluginEditor",
                                    "Open a soundfont (sf2, sf3, sfz or dls), "
                                    "which can also be dropped on the window");
        auto variable = translateText("PluginEditor", errorText.toRawUTF8());
        juce::String translateText(const char* context, const char* source, const char* comment);
    )code";
    const std::vector<TranslateCall> calls = findTranslateCalls(code, "sample");
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].source, "Open...");
    EXPECT_EQ(calls[0].comment, "");
    EXPECT_EQ(calls[0].where, "sample:2");
    EXPECT_EQ(calls[1].source, "Level");
    EXPECT_EQ(calls[1].comment, "reverb");
    EXPECT_EQ(calls[2].source, "Size");
    EXPECT_EQ(calls[2].comment, "");
    EXPECT_EQ(calls[3].source, "Say \"hi\"\tnow");
    EXPECT_EQ(calls[4].source, "Open a soundfont (sf2, sf3, sfz or dls), which can also be dropped on the window");
    EXPECT_EQ(calls[4].where, "sample:6");
}

// Each embedded file must parse as XML with a TS root and give a non-empty table. Its keys must
// equal those of the first file, compared as lists in the table's iteration order.
TEST(TranslationCoverage, BuiltInFilesAreTranslationDocumentsWithTheSameTexts)
{
    const std::vector<BuiltInFile> files = builtInFiles();
    // Fixed count of built-in files, so adding or removing a file means changing this number.
    ASSERT_EQ(files.size(), 15u);
    for (const BuiltInFile& file : files)
    {
        const std::unique_ptr<juce::XmlElement> document = juce::XmlDocument::parse(file.text);
        ASSERT_NE(document, nullptr) << file.fileName << ": " << juce::XmlDocument(file.text).getLastParseError();
        EXPECT_EQ(document->getTagName(), "TS") << file.fileName;
        EXPECT_FALSE(file.translations.empty()) << file.fileName;

        std::vector<std::string> keys, firstKeys;
        for (const auto& [key, text] : file.translations)
            keys.push_back(key);
        for (const auto& [key, text] : files.front().translations)
            firstKeys.push_back(key);
        EXPECT_EQ(keys, firstKeys) << file.fileName << " and " << files.front().fileName
                                   << " translate different texts";
    }
}

TEST(TranslationCoverage, EveryTranslationKeepsThePlaceholdersOfItsSource)
{
    // For every entry of every file, the sorted placeholders of the translation must match those
    // in the source part of its key.
    for (const BuiltInFile& file : builtInFiles())
        for (const auto& [key, text] : file.translations)
            EXPECT_EQ(placeholders(text.toStdString()), placeholders(sourceOfKey(key)))
                << file.fileName << ": \"" << sourceOfKey(key) << "\" -> \"" << text << "\"";
}

TEST(TranslationCoverage, EveryTextTheCodeTranslatesIsInEveryFile)
{
    const std::vector<BuiltInFile> files = builtInFiles();
    // Scanned here, at run time, so the list follows the current source tree.
    const std::vector<TranslateCall> calls = findTranslateCallsInSources();
    for (const TranslateCall& call : calls)
    {
        // A null comment (nullptr in the code) and an empty one are the same key.
        const std::string key = makeTranslationKey(call.context.c_str(), call.source.c_str(), call.comment.c_str());
        for (const BuiltInFile& file : files)
            EXPECT_TRUE(file.translations.count(key))
                << call.where << ": (" << call.context << ", \"" << call.source << "\", \""
                << call.comment << "\") is missing from " << file.fileName;
    }
}

TEST(TranslationCoverage, EveryFrameworkTextIsInEveryFile)
{
    // Framework texts are keyed under frameworkContext with a null comment.
    for (const BuiltInFile& file : builtInFiles())
        for (const char* source : getFrameworkSourceTexts())
            EXPECT_TRUE(file.translations.count(makeTranslationKey(frameworkContext, source, nullptr)))
                << "\"" << source << "\" is missing from " << file.fileName;
}
