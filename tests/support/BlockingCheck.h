#pragma once

#include <filesystem>
#include <functional>
#include <vector>

// Runs call on a thread of its own and says whether it returned within a generous wait,
// without timing it. A call stuck opening or reading one of the given FIFOs is then released
// by opening them for writing, so the test fails instead of hanging.
bool returnsWithoutBlocking(const std::function<void()>& call, const std::vector<std::filesystem::path>& fifos);
