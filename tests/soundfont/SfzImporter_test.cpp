/*
 * Tests the SFZ text importer against files written into a per-test temporary folder. Each case
 * writes SFZ text, runs it through SfzImporter::parse, and turns the result into one line for the
 * global opcodes, one per group and one per region, then compares that text with the expected
 * string. A failed parse becomes "error N", from the importer's errorKind, and some tests also
 * check failedPath. The cases cover line ends and the byte order mark, blanks and comments inside
 * values, where headers send opcodes, #define substitution, include lookup and failures, limits on
 * include depth, file count and text size, the option hooks, and parentFolder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "soundfont/sfz/SfzImporter.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
// One line per level: "global:", "group 'label':" and "  region:", each followed by its
// opcodes as id=int, id~real or id"text" (just the id when all three are empty).
std::string describeOpcodes(const std::vector<SfzOpcode>& opcodes)
{
    // The doubles go through a stream with default formatting, so -6.0 prints as -6, which the
    // expected strings rely on.
    std::ostringstream out;
    for (const SfzOpcode& opcode : opcodes)
    {
        out << ' ' << opcode.id;
        // A zero field is left out, so a value that stored nothing prints as the bare id: "tune="
        // gives " 12".
        if (opcode.intValue != 0)
            out << '=' << opcode.intValue;
        if (opcode.realValue != 0.0)
            out << '~' << opcode.realValue;
        if (!opcode.text.empty())
            out << '"' << opcode.text << '"';
    }
    return out.str();
}

std::string describe(const SfzImporter& importer)
{
    std::string out;
    // The global line appears only when there are global opcodes, so input that keeps nothing
    // describes as "".
    if (!importer.globalLevel.opcodes.empty())
        out += "global:" + describeOpcodes(importer.globalLevel.opcodes) + "\n";
    for (const SfzGroup& group : importer.groups)
    {
        // Every group prints, even with no opcodes or regions; a region read before any <group>
        // shows up under an unlabelled "group:".
        out += "group";
        if (!group.label.empty())
            out += " '" + group.label + "'";
        out += ":" + describeOpcodes(group.opcodes) + "\n";
        for (const SfzRegion& region : group.regions)
            out += "  region:" + describeOpcodes(region.opcodes) + "\n";
    }
    return out;
}

class SfzImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the running test, so files written by one test are kept apart
        // from those of another.
        folder = testpaths::freshTempFolder(std::string("SfzImporter-") + info->name()).string();
    }

    std::string write(const std::string& relativePath, const std::string& text)
    {
        // Returns the full path of the written file, which parsePath and the failedPath checks
        // compare against.
        return testfiles::writeTextFile(folder + "/" + relativePath, text).string();
    }

    // Parses the text as the top-level file; returns the structure, or "error N" on failure.
    std::string parseText(const std::string& text, const SfzImportOptions& options = {})
    {
        return parsePath(write("top.sfz", text), options);
    }

    std::string parsePath(const std::string& path, const SfzImportOptions& options = {})
    {
        // On failure only the error kind is returned; tests that care about failedPath read it
        // from the importer afterwards.
        if (!importer.parse(path, options))
            return "error " + std::to_string(importer.errorKind);
        EXPECT_EQ(importer.errorKind, SfzImporter::noError);
        // A successful parse must leave openFiles empty, so no include file is still on the stack
        // when parsing ends.
        EXPECT_TRUE(importer.openFiles.empty());
        return describe(importer);
    }

    std::string folder;
    SfzImporter importer;
};
} // namespace

TEST_F(SfzImporterTest, LineEndsAndByteOrderMark)
{
    // Ids in the expectations follow the opcode table: 2 is key and 5 is lovel. The first two
    // cases show that LF and CRLF lines, a leading mark and blank lines give the same result.
    const struct
    {
        std::string text, expected;
    } cases[] = {
        {"<region>\nkey=60\nlovel=5", "group:\n  region: 2=60 5=5\n"},
        {"\xEF\xBB\xBF<region>\r\nkey=60\r\n\r\nlovel=5\r\n", "group:\n  region: 2=60 5=5\n"},
        // A mark on a later line stays and hides the header behind it.
        {"<group>\n\xEF\xBB\xBF<region> key=60", "group: 2=60\n"},
        // Lone CR: one line, one token, which is neither a header nor a known opcode.
        {"<region>\rkey=60\rlovel=5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseText(c.text), c.expected) << c.text;
}

TEST_F(SfzImporterTest, BlanksTabsAndCommentsInValues)
{
    // A value runs up to the next blank-separated token that holds "=", so blanks inside it stay;
    // a tab does not split; "//" starts a comment even inside a path; and a value that is not a
    // valid integer stores nothing, as "lovel=1 stray words" does.
    const struct
    {
        std::string line, expected;
    } cases[] = {
        {"sample=Grand Piano C4.wav key=60", " 1\"Grand Piano C4.wav\" 2=60"},
        {"sample=a  b.wav", " 1\"a  b.wav\""},
        {"sample= x.wav volume= -6 key= c4", " 1\" x.wav\" 21~-6 2=60"},
        {"sample=a.wav\tkey=60", " 1\"a.wav\tkey=60\""},
        {"sample=x.wav // note key=60", " 1\"x.wav\""},
        {"sample=dir//x.wav", " 1\"dir\""},
        {"// key=60", ""},
        {"lovel=1 stray words hivel=2", " 5 6=2"},
        {"key=60 =5 tune= tune==3", " 2=60 12"},
        {"key=1 <> key=2", " 2=1 2=2"}, // too short to be a header
        {"KEY=61 Lo_Vel=7", " 2=61 5=7"},
        {"group_label=x unknown_thing=9", " 0 0"},
    };
    // Each line is put after <group> and <region>, so every opcode on it lands in that single
    // region.
    for (const auto& c : cases)
        EXPECT_EQ(parseText("<group>\n<region>\n" + c.line),
                  "group:\n  region:" + c.expected + "\n")
            << c.line;
}

TEST_F(SfzImporterTest, HeadersDecideWhereOpcodesGo)
{
    // key=1 before any header is dropped. The first <region> opens an unlabelled group, and each
    // <group> starts a new one that the later regions join.
    EXPECT_EQ(parseText("key=1\n<region> key=2\n<group> key=3 <region> key=4 <region> key=5"),
              "group:\n  region: 2=2\ngroup: 2=3\n  region: 2=4\n  region: 2=5\n");

    std::vector<std::string> unknownHeaders;
    SfzImportOptions options;
    // Header names match case-sensitively, so "<Region>" reaches the handler like "master" and
    // "curve". The opcodes after an unknown header (key=2, 3 and 5) are dropped until a known
    // header follows.
    options.unknownHeaderHandler = [&](const std::string& name) { unknownHeaders.push_back(name); };
    EXPECT_EQ(parseText("<group> key=1 <master> key=2 <Region> key=3 <region> key=4 <curve> key=5",
                        options),
              "group: 2=1\n  region: 2=4\n");
    EXPECT_EQ(unknownHeaders, (std::vector<std::string>{"master", "Region", "curve"}));

    // A header glued to an #include on one line is neither, and the file is not read.
    EXPECT_EQ(parseText("<group> key=1\n<region> #include \"missing.sfz\""), "group: 2=1\n");
}

TEST_F(SfzImporterTest, GlobalControlAndGroupLabel)
{
    // Opcodes from both <global> headers go into one global list. group_label becomes the label
    // and stops before tune=5, inside a region it is an unknown opcode (id 0), and an empty
    // <group> still gives its own line.
    EXPECT_EQ(parseText("<global> volume=-3 <group> group_label=Soft Pads tune=5\n"
                        "<region> group_label=late <global> volume=-6 <group> <region>"),
              "global: 21~-3 21~-6\ngroup 'Soft Pads': 12=5\n  region: 0\ngroup:\n  region:\n");

    // Each <control> default_path applies to the samples after it. Backslashes become slashes and
    // the leading slash is dropped, so "\one\two\" joined with a.wav gives "one/two/a.wav", and
    // "/" adds no prefix. key=60 under <control> is kept nowhere.
    EXPECT_EQ(parseText("<control> default_path=\\one\\two\\ key=60\n"
                        "<region> sample=a.wav\n"
                        "<control> default_path=/three/\n"
                        "<region> sample=b.wav\n"
                        "<control> default_path=/\n"
                        "<region> sample=c.wav"),
              "group:\n  region: 1\"one/two/a.wav\"\n  region: 1\"three/b.wav\"\n"
              "  region: 1\"c.wav\"\n");
}

TEST_F(SfzImporterTest, DefinesApplyInNameOrderToLaterValuesOnly)
{
    // Replacement is plain text with no word boundary: $V=4 turns "$V2" into 42. A define placed
    // after its use does nothing. A define ends at the first blank, so the rest of its line is
    // still parsed. "#Define" is not a directive.
    const struct
    {
        std::string text, expected;
    } cases[] = {
        {"#define $V 80\n<region> amp_veltrack=$V", " 34=80"},
        {"<region> amp_veltrack=$V\n#define $V 80", " 34"},
        {"#define $V 80 <region> tune=$V", " 12=80"},
        {"#define $V\n#define $V 1 2\n<region> tune=$V", " 12"},
        {"#define   $V   7 \n<region> tune=$V", " 12=7"},
        {"#define $V 1\n#define $V 2\n<region> tune=$V", " 12=2"},
        {"#define $V 4\n<region> tune=$V2", " 12=42"},
        // $A sorts first, so its text is still searched for $B.
        {"#define $A $B\n#define $B 7\n<region> tune=$A", " 12=7"},
        {"#define $B $A\n#define $A 7\n<region> tune=$B", " 12"},
        // Names and headers are never replaced.
        {"#define tune key\n#define region group\n<region> tune=3", " 12=3"},
        {"#Define $V 5\n<region> tune=$V", " 12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseText(c.text), "group:\n  region:" + c.expected + "\n") << c.text;
}

TEST_F(SfzImporterTest, IncludesAreFoundBelowTheTopLevelFolder)
{
    // Include paths resolve from the top-level file's folder, not from the including file's, so
    // "sub/deeper.sfz" inside sub/part.sfz reads lovel=3 rather than 99.
    write("sub/part.sfz", "<region> key=60\n#include \"sub/deeper.sfz\"");
    write("sub/deeper.sfz", "lovel=3");
    write("sub/sub/deeper.sfz", "lovel=99"); // where a folder-relative lookup would go
    // The header current at the end of an include goes on in the including file.
    EXPECT_EQ(parseText("<group> tune=1\n#include \"sub/part.sfz\"\nhivel=5\n"
                        "#include 'sub\\part.sfz'\n#include /sub/deeper.sfz\n"),
              "group: 12=1\n  region: 2=60 5=3 6=5\n  region: 2=60 5=3 5=3\n");
}

TEST_F(SfzImporterTest, IncludeFailures)
{
    write("dir/.keep", "");
    write("loop/a.sfz", "#include loop/b.sfz");
    write("loop/b.sfz", "#include \"loop/a.sfz\"");
    write("\xFF.sfz", "key=60"); // a byte name that is no UTF-8
    // Including top.sfz itself or a two-file loop is recursion with an empty failedPath. A missing
    // file, a folder, an empty quoted name and a byte name that is not UTF-8 are cannotOpen; only
    // the empty name leaves failedPath empty.
    const struct
    {
        std::string include;
        int errorKind;
        std::string failedPath;
    } cases[] = {
        {"top.sfz", SfzImporter::includeRecursion, ""},
        {"loop/a.sfz", SfzImporter::includeRecursion, ""},
        {"missing.sfz", SfzImporter::cannotOpen, "/missing.sfz"},
        {"dir", SfzImporter::cannotOpen, "/dir"},
        {"\"\"", SfzImporter::cannotOpen, ""},
        {"\xFF.sfz", SfzImporter::cannotOpen, "/\xFF.sfz"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(parseText("<region> key=60\n#include " + c.include + "\n<region>"),
                  "error " + std::to_string(c.errorKind))
            << c.include;
        // failedPath is the full path below the test folder, built as folder plus "/name".
        EXPECT_EQ(importer.failedPath, c.failedPath.empty() ? "" : folder + c.failedPath)
            << c.include;
        EXPECT_TRUE(importer.groups.empty()) << "a failed import keeps nothing";
    }

    // A top-level file that cannot be opened fails with kind 2 and names itself in failedPath.
    EXPECT_EQ(parsePath(folder + "/none.sfz"), "error 2");
    EXPECT_EQ(importer.failedPath, folder + "/none.sfz");
}

TEST_F(SfzImporterTest, FifoIncludeDoesNotBlock)
{
    const std::string fifo = folder + "/pipe.sfz";
    // A named pipe blocks an ordinary open until a writer appears, so the parse runs on another
    // thread and the test only waits 20 seconds for it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto parsed = std::async(std::launch::async, [&] { return parseText("#include pipe.sfz"); });
    if (parsed.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        // Release the blocked reader so that the test ends, failing.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "the parser blocked on a FIFO";
        ::close(writer);
        // Waits for the worker thread, which uses this fixture's importer, to finish before the
        // fixture is torn down.
        parsed.wait();
        return;
    }
    // The pipe has to be turned down as a file that cannot be opened, with its own path reported.
    EXPECT_EQ(parsed.get(), "error 2");
    EXPECT_EQ(importer.failedPath, fifo);
}

TEST_F(SfzImporterTest, IncludeChainsAndTreesAreBounded)
{
    // A chain within the depth limit reads; one level more is refused as recursion.
    auto chainFile = [](size_t i) { return "chain/" + std::to_string(i) + ".sfz"; };
    // With maximumIncludeDepth D, chain/1 gives the top file plus D chain files, D+1 open at once,
    // and is refused. Starting at chain/2 gives D in all, so the top file counts toward the limit.
    const size_t depth = SfzImporter::maximumIncludeDepth;
    for (size_t i = 1; i < depth; ++i)
        write(chainFile(i), "#include " + chainFile(i + 1));
    write(chainFile(depth), "<region> key=60");
    EXPECT_EQ(parseText("#include chain/1.sfz"), "error 1");
    EXPECT_EQ(parseText("#include chain/2.sfz"), "group:\n  region: 2=60\n");

    // Each level includes the next twice: 2^40 reads unless the number of files is bounded.
    auto treeFile = [](int i) { return "tree/" + std::to_string(i) + ".sfz"; };
    // 41 files, each including the next twice. The expected error 1 shows that a cap on the number
    // of files read stops this with the same kind as recursion.
    for (int i = 0; i < 40; ++i)
        write(treeFile(i), "#include " + treeFile(i + 1) + "\n#include " + treeFile(i + 1));
    write(treeFile(40), "");
    EXPECT_EQ(parseText("#include tree/0.sfz"), "error 1");
}

TEST_F(SfzImporterTest, OversizedTextIsAnError)
{
    // Sparse: refused by its size before anything is read.
    const std::string big = write("big.sfz", "");
    // resize_file pads with zeros up to one byte past maximumTextBytes; the file is turned down
    // with kind 2 and its own path.
    std::filesystem::resize_file(big, SfzImporter::maximumTextBytes + 1);
    EXPECT_EQ(parsePath(big), "error 2");
    EXPECT_EQ(importer.failedPath, big);

    // Each definition holds eight of the next name: 2 x 8^12 bytes if expanded.
    std::string defines;
    // Defines $a to $l each hold eight copies of the next name, and $m is never defined. Since
    // defines apply in name order, $a grows eightfold at each of the 12 steps, and the expanded
    // text is reported as too large against top.sfz.
    for (char name = 'a'; name < 'm'; ++name)
    {
        defines += "#define $";
        defines += name;
        defines += ' ';
        for (int i = 0; i < 8; ++i)
            defines += std::string("$") + static_cast<char>(name + 1);
        defines += '\n';
    }
    EXPECT_EQ(parseText(defines + "<region> tune=$a"), "error 2");
    EXPECT_EQ(importer.failedPath, folder + "/top.sfz");
}

TEST_F(SfzImporterTest, HooksFromTheOptions)
{
    std::vector<std::string> unknown;
    SfzImportOptions options;
    // The converter takes over note reading: "mid" becomes 64 for key. Unknown names reach the
    // handler lowercased with underscores removed ("Seq_Length" becomes "seqlength"), with the
    // value as written, and are kept as id 0.
    options.noteConverter = [](const std::string& text) { return text == "mid" ? 64 : -1; };
    options.unknownOpcodeHandler = [&](const std::string& name, const std::string& value) {
        unknown.push_back(name + "=" + value);
    };
    EXPECT_EQ(parseText("<global> Seq_Length=Two <region> key=mid xf_in=A", options),
              "global: 0\ngroup:\n  region: 2=64 0\n");
    EXPECT_EQ(unknown, (std::vector<std::string>{"seqlength=Two", "xfin=A"}));
}

TEST(SfzParentFolder, TextBeforeTheLastSlash)
{
    // parentFolder returns the text before the last slash, "/" when that slash comes first, and
    // "." when there is no slash; a trailing slash removes only itself.
    EXPECT_EQ(parentFolder("a/b/c.sfz"), "a/b");
    EXPECT_EQ(parentFolder("/a/c.sfz"), "/a");
    EXPECT_EQ(parentFolder("/c.sfz"), "/");
    EXPECT_EQ(parentFolder("c.sfz"), ".");
    EXPECT_EQ(parentFolder("a/"), "a");
}
