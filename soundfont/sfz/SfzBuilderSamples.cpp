/*
 * Keeps an incremental index of a builder's samples: catchUp reads only the indices past the count
 * already seen, filing each by sample path and by lowercased name, and the two queries only look
 * these up.
 */
#include "soundfont/sfz/SfzBuilderSamples.h"

#include "soundfont/ISoundfontBuilder.h"
#include "soundfont/TextFunctions.h"

void SfzBuilderSamples::catchUp(ISoundfontBuilder& builder)
{
    ElementId sample{ElementKind::sample};
    const std::vector<int> indices = builder.listIndices(sample);
    for (; known < indices.size(); ++known)
    {
        sample.index = indices[known];
        byPath[builder.getText(sample, BuilderAttribute::samplePath)].push_back(sample.index);
        loweredNames.insert(toLowerAscii(builder.getText(sample, BuilderAttribute::name)));
    }
}

const std::vector<int>& SfzBuilderSamples::madeFrom(const std::string& path) const
{
    // A static empty list lets an unknown path be returned by reference.
    static const std::vector<int> none;
    const auto found = byPath.find(path);
    return found == byPath.end() ? none : found->second;
}

bool SfzBuilderSamples::isNameTaken(const std::string& name) const
{
    return loweredNames.contains(toLowerAscii(name));
}
