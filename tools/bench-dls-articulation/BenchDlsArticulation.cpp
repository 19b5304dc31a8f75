// Times the articulation over lists a hostile DLS file can hold: a million blocks that all
// differ, a million over every readable controller pair, and a million copies of one block.
#include <chrono>
#include <cstdio>

#include "soundfont/dls/DlsArticulation.h"

namespace
{
void measure(const char* name, const DlsConnectionList& blocks)
{
    const auto start = std::chrono::steady_clock::now();
    const DlsArticulation articulation(blocks);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-28s %8zu blocks -> %8zu kept, %3zu modulators: %.3f s\n", name, blocks.size(),
                articulation.connections.size(), articulation.modulators.size(), seconds);
}
} // namespace

int main()
{
    constexpr int kBlocks = 1'000'000;
    constexpr int kPairs = 119 * 119;
    DlsConnectionList distinct(kBlocks), pairs(kBlocks), same(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
    {
        const uint16_t source = dlssrc::controller(1 + i % 119);
        const uint16_t control = dlssrc::controller(1 + i / 119 % 119);
        distinct[i] = {source, control, uint16_t(i < kPairs ? dlsdst::pan : 0x2000 + i / kPairs), 0, 65536};
        pairs[i] = {source, control, dlsdst::pan, 0, 65536};
        same[i] = {0, 0, dlsdst::pan, 0, 65536};
    }
    measure("all distinct", distinct);
    measure("every controller pair", pairs);
    measure("one block repeated", same);
    return 0;
}
