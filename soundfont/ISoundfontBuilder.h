#pragma once

#include <string>
#include <vector>

#include "soundfont/AttributeValue.h"
#include "soundfont/ElementId.h"

// The write side through which the SFZ and DLS importers describe a soundfont. An id
// that names nothing is ignored: setters do nothing, getters answer false, 0 or empty.
class ISoundfontBuilder
{
public:
    virtual ~ISoundfontBuilder() = default;

    // The new element's index, or -1 when the id's parent does not exist.
    virtual int add(const ElementId& id) = 0;
    virtual void set(const ElementId& id, int attribute, AttributeValue value) = 0;
    virtual void setText(const ElementId& id, int attribute, const std::string& text) = 0;
    virtual bool isSet(const ElementId& id, int attribute) = 0;
    virtual AttributeValue get(const ElementId& id, int attribute) = 0;
    virtual std::string getText(const ElementId& id, int attribute) = 0;
    virtual void reset(const ElementId& id, int attribute) = 0;
    virtual void setSampleValue(const ElementId& id, int attribute, AttributeValue value) = 0;
    // 0 to n - 1 over the samples, instruments, presets or one element's zones.
    virtual std::vector<int> listIndices(const ElementId& id) = 0;
    virtual bool isPresetAvailable(int bank, int preset) = 0;
    // The free preset number of the bank nearest to preset (the higher one first at equal
    // distance), within 0 to 127; -1 when the bank is full.
    virtual int closestAvailablePreset(int bank, int preset);
    // Sent once per generator of a finished instrument; a builder may merge equal values.
    virtual void simplify(const ElementId& instrument, int generator) = 0;
};
