#include "tests/host/EditorWindowCheck.h"

#include "editor/EditorColours.h"
#include "tests/host/ScreenGrab.h"

#include <iostream>
#include <memory>
#include <unordered_set>

namespace orvanelle::testhost
{
namespace
{
// What the display shows inside the editor's bounds.
struct EditorPixels
{
    juce::int64 total = 0;
    juce::int64 background = 0;
    juce::int64 accent = 0;
    size_t distinctColours = 0;

    // The editor's own painting, not an empty or black frame: mostly its background, its
    // accent on the selected mode and the knob arcs, and the many shades of text and widgets.
    bool looksPainted() const
    {
        return total > 0 && background * 10 >= total && accent >= 50 && distinctColours >= 32;
    }

    juce::String describe() const
    {
        return juce::String(total) + " pixels, " + juce::String(background) + " of the background, " +
               juce::String(accent) + " of the accent, " + juce::String(static_cast<int>(distinctColours)) +
               " colours";
    }
};

EditorPixels measure(const juce::Image& shot, juce::Rectangle<int> area)
{
    EditorPixels pixels;
    area = area.getIntersection(shot.getBounds());
    std::unordered_set<juce::uint32> colours;
    const juce::Image::BitmapData data(shot, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour colour = data.getPixelColour(x, y);
            ++pixels.total;
            pixels.background += colour == editorColours::windowBackground ? 1 : 0;
            pixels.accent += colour == editorColours::accent ? 1 : 0;
            colours.insert(colour.getARGB());
        }
    pixels.distinctColours = colours.size();
    return pixels;
}

// Runs the message loop, so that both the host's and the plug-in's windows get their events.
void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

juce::Rectangle<int> physicalBounds(const juce::Component& component)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const double scale = display != nullptr ? display->scale : 1.0;
    return (component.getScreenBounds().toDouble() * scale).getSmallestIntegerContainer();
}
} // namespace

bool checkEditorWindow(juce::AudioPluginInstance& plugin, const juce::File& screenshot)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "the plug-in made no editor\n";
        return false;
    }

    // Black around the editor, so that its own background is told apart from the window's.
    juce::DocumentWindow window(plugin.getName(), juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);
    window.setContentNonOwned(editor.get(), true);
    window.setTopLeftPosition(60, 60);
    window.setVisible(true);

    // The plug-in paints on its own schedule: look again until it has, for a bounded time.
    juce::Image shot;
    EditorPixels pixels;
    juce::String error;
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + 20000;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pump(100);
        if (!editor->isShowing())
            continue;
        shot = grabScreen(error);
        if (!shot.isValid())
            break;
        pixels = measure(shot, physicalBounds(*editor));
        if (pixels.looksPainted())
            break;
    }

    if (shot.isValid())
    {
        screenshot.deleteFile();
        juce::FileOutputStream stream(screenshot);
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(shot, stream))
            std::cerr << "cannot write " << screenshot.getFullPathName() << "\n";
    }
    const bool shown = editor->isShowing();
    const juce::Rectangle<int> bounds = physicalBounds(*editor);

    // The editor goes first, while its window and the plug-in still exist.
    window.clearContentComponent();
    editor.reset();
    window.setVisible(false);
    pump(200);

    if (!shown)
        std::cerr << "the editor was never shown\n";
    else if (!shot.isValid())
        std::cerr << "no screenshot: " << error << "\n";
    else
        std::cout << "editor at " << bounds.toString() << ": " << pixels.describe() << "\n";
    return shown && shot.isValid() && pixels.looksPainted();
}
} // namespace orvanelle::testhost
