/*
 * Returns an empty folder named after the test, below ORVANELLE_TEST_TMP when that variable is
 * set, else below test-tmp in the build tree.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>

namespace testpaths
{
std::filesystem::path freshTempFolder(const std::string& name)
{
    const char* root = std::getenv("ORVANELLE_TEST_TMP");
    std::filesystem::path folder = root ? root : ORVANELLE_BINARY_DIR "/test-tmp";
    folder /= name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}
} // namespace testpaths
