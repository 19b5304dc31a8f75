#include "tests/host/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace orvanelle::testhost
{
juce::Image grabScreen(juce::String& error)
{
    // A connection of its own: JUCE's is not ours to use, and a plug-in has yet another one.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return {};
    }
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), root, &attributes);
    // XDestroyImage is a macro, so it needs a function around it.
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> shot(
        XGetImage(display.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
        destroy);
    if (shot == nullptr)
    {
        error = "cannot read the root window";
        return {};
    }
    if (shot->red_mask != 0xff0000 || shot->green_mask != 0xff00 || shot->blue_mask != 0xff)
    {
        error = "the display is not 24-bit true colour";
        return {};
    }

    juce::Image image(juce::Image::RGB, shot->width, shot->height, false);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
            pixels.setPixelColour(x, y, juce::Colour(static_cast<juce::uint32>(0xff000000 | XGetPixel(shot.get(), x, y))));
    return image;
}
} // namespace orvanelle::testhost
