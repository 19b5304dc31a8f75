#pragma once

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Waiting for a processor's soundfont loads, for suites that link the plug-in code.

// Returns once no load is running and the pool's job has returned (30 s at most).
inline void waitForLoad(PluginProcessor& processor)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (processor.loading && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The job clears `loading` inside its install; let it return.
    processor.pool.waitForJobToFinish(nullptr, 0);
    while (processor.pool.getNumJobs() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(processor.loading);
}

inline juce::String pathOf(PluginProcessor& processor)
{
    const juce::ScopedLock lock(processor.soundfontLock);
    return processor.soundfontPath;
}
