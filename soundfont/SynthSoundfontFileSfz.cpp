/*
 * Builds a synth model from an SFZ file. The importer parses the file, and any files it includes,
 * into a Builder, and loadFromBuilder turns that builder into the model. On an import failure the
 * error names either #include recursion or the path that could not be opened. A bad_alloc becomes
 * "not enough memory".
 */
#include <new>

#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/SynthSoundfontFileBuilder.h"
#include "soundfont/sfz/SfzImporter.h"

std::unique_ptr<SynthSoundfontFile> SynthSoundfontFile::loadSfz(const std::filesystem::path& path,
                                                                std::string& error,
                                                                int defaultModulatorSet)
{
    try
    {
        Builder builder;
        SfzImporter importer;
        SfzImportOptions options;
        options.defaultModulatorSet = defaultModulatorSet;
        // Linux paths are already '/'-separated, and a backslash is part of a file name.
        const std::u8string utf8 = path.u8string();
        // The importer takes a std::string, so the path's UTF-8 bytes are copied over one for one.
        if (!importer.import(std::string(utf8.begin(), utf8.end()), builder, true, options))
        {
            // Any failure other than include recursion is reported as a file that cannot be
            // opened, naming importer.failedPath.
            error = importer.errorKind == SfzImporter::includeRecursion
                      ? "file recursion (#include)"
                      : "cannot open the file " + importer.failedPath;
            return nullptr;
        }
        return loadFromBuilder(builder, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory";
        return nullptr;
    }
}
