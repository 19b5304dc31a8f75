/*
 * Writes a string's bytes to a file in binary mode, truncating any old content and creating
 * missing parent folders, and throws if the stream has failed.
 */
#include "tests/support/TextFiles.h"

#include <fstream>
#include <stdexcept>

namespace testfiles
{
std::filesystem::path writeTextFile(const std::filesystem::path& file, std::string_view text)
{
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}
} // namespace testfiles
