#include "soundfont/FileExtension.h"

#include "soundfont/TextFunctions.h"

std::string lowerCaseExtension(const std::filesystem::path& path)
{
    // The native bytes as they are: no conversion that could refuse a name.
    return toLowerAscii(path.extension().native());
}
