/*
 * Keeps, for each opcode id, a pointer to the last opcode of that id in one list, filled in one
 * forward pass so later entries overwrite earlier ones. Ids outside the table are skipped when
 * building and answered with null, the fallback or empty text when asked.
 */
#include "soundfont/sfz/SfzLastOpcodes.h"

SfzLastOpcodes::SfzLastOpcodes(const std::vector<SfzOpcode>& list)
{
    for (const SfzOpcode& opcode : list)
        if (opcode.id >= 0 && opcode.id < static_cast<int>(last.size()))
            last[static_cast<size_t>(opcode.id)] = &opcode;
}

const SfzOpcode* SfzLastOpcodes::lastOpcode(int id) const
{
    return id >= 0 && id < static_cast<int>(last.size()) ? last[static_cast<size_t>(id)] : nullptr;
}

int SfzLastOpcodes::lastInt(int id, int fallback) const
{
    const SfzOpcode* opcode = lastOpcode(id);
    return opcode ? opcode->intValue : fallback;
}

double SfzLastOpcodes::lastReal(int id, double fallback) const
{
    const SfzOpcode* opcode = lastOpcode(id);
    return opcode ? opcode->realValue : fallback;
}

const std::string& SfzLastOpcodes::getOpcodeText(int id) const
{
    // A static empty string keeps the returned reference valid when no opcode is found.
    static const std::string none;
    const SfzOpcode* opcode = lastOpcode(id);
    return opcode ? opcode->text : none;
}

bool SfzLastOpcodes::triggersOnRelease() const
{
    return getOpcodeText(SfzOpcodeId::trigger).starts_with("release");
}
