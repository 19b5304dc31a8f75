// Feeds arbitrary bytes to the SFZ parser as the top-level file of a small folder that also
// holds an includable file, and checks the importer's state after success and failure.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

#include "soundfont/sfz/SfzImporter.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
const std::string& inputPath()
{
    // Created once per process, with the process id in the folder name so parallel fuzzing
    // processes stay apart.
    static const std::string path = [] {
        const auto folder =
            testpaths::freshTempFolder("fuzz_sfzparse-" + std::to_string(::getpid()));
        testfiles::writeTextFile(folder / "part.sfz",
                                 "<region> sample=a.wav key=c#4\n#define $X 7\n");
        return (folder / "input.sfz").string();
    }();
    return path;
}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = inputPath();
    testfiles::writeTextFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    SfzImporter importer;
    // After a successful parse, no error kind is set and the stack of open files is empty again.
    if (importer.parse(path, SfzImportOptions{}))
    {
        check(importer.errorKind == SfzImporter::noError);
        check(importer.openFiles.empty());
    }
    else
    {
        // Parsing can fail in only two ways: recursive includes or a file that cannot be opened.
        check(importer.errorKind == SfzImporter::includeRecursion
              || importer.errorKind == SfzImporter::cannotOpen);
        // A failed parse leaves no groups and no global opcodes behind.
        check(importer.groups.empty() && importer.globalLevel.opcodes.empty());
    }
    for (const SfzGroup& group : importer.groups)
        for (const SfzRegion& region : group.regions)
            for (const SfzOpcode& opcode : region.opcodes)
                check(opcode.id >= 0 && opcode.id <= SfzOpcodeId::count);
    return 0;
}
