/*
 * Copies what the X server shows in a viewable window's rectangle into an RGB JUCE image by
 * reading that area of the root window, then converts each pixel channel by channel through the
 * image's colour masks.
 */
#include "tests/host/WindowCapture.h"

#include <X11/Xutil.h>

namespace orvanelle::testhost
{
namespace
{
// The 8-bit value of one colour channel of a true-colour pixel.
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask would never end the shift search below, so that channel reads as 0.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    // Scales the field to 0..255: for mask 0xf800 the shift is 11 and the maximum 31, so a field
    // of 16 gives 16 * 255 / 31 = 131.
    const unsigned long maximum = mask >> shift;
    return static_cast<juce::uint8>(((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

juce::Image captureWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    int x = 0, y = 0;
    Window ignored = 0;
    // Root coordinates of the window's origin, since the pixels are read from the root window.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &ignored);
    XImage* shot = XGetImage(display, attributes.root, x, y, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column)
        {
            const unsigned long pixel = XGetPixel(shot, column, row);
            image.setPixelAt(column, row,
                             juce::Colour(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                                          channel(pixel, shot->blue_mask)));
        }
    XDestroyImage(shot);
    return image;
}
} // namespace orvanelle::testhost
