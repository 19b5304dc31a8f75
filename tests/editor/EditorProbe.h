#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>
#include <string>

// Finds a widget of an open editor by the component ID the editor gives it; throws when the
// editor has no such widget of that type, so a renamed widget fails the test plainly.
template <typename Widget>
Widget& findWidget(juce::Component& editor, const char* id)
{
    auto* widget = dynamic_cast<Widget*>(editor.findChildWithID(id));
    if (widget == nullptr)
        throw std::runtime_error(std::string("the editor has no widget ") + id);
    return *widget;
}

// Runs the message loop (timers, change messages, repaints) until done() holds; false when
// it still does not after a bound far beyond any refresh period.
bool runMessageLoopUntil(const std::function<bool()>& done);
