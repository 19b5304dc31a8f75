/*
 * Checks done() before each 5 ms run of the message loop, so a condition that already holds
 * returns at once; gives up with false once 20 seconds have passed on the millisecond counter.
 */
#include "tests/editor/EditorProbe.h"

bool runMessageLoopUntil(const std::function<bool()>& done)
{
    const juce::uint32 giveUp = juce::Time::getMillisecondCounter() + 20000;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
