/*
 * Runs the DLS importer into a fresh Builder. When the import succeeds, it builds the model with
 * the same source, so wave data is read at each sample's DLS offset. A failed import or any
 * allocation failure returns null with error set.
 */
#include <new>

#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/SynthSoundfontFileBuilder.h"
#include "soundfont/dls/DlsImporter.h"

std::unique_ptr<SynthSoundfontFile> SynthSoundfontFile::loadDls(Sf2Reader::Source& source, const std::string& utf8Path,
                                                                std::string& error)
{
    try
    {
        Builder builder;
        {
            DlsImporter importer;
            if (!importer.import(source, utf8Path, builder))
            {
                error = "this is not a DLS file";
                return nullptr;
            }
        }
        return loadFromBuilder(builder, &source);
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory";
        return nullptr;
    }
}
