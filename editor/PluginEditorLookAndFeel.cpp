/*
 * Sets the editor's colours and one custom button drawing. A LookAndFeel_V4 scheme gives the base
 * colours of every widget, and colours set by id in the constructor take precedence over what the
 * scheme would give those ids. drawButtonText leaves every button to the default drawing except
 * the one whose whole text is the recent button's sign, which it draws as a filled triangle.
 */
#include "editor/PluginEditorLookAndFeel.h"

PluginEditor::LookAndFeel::LookAndFeel()
    : juce::LookAndFeel_V4(juce::LookAndFeel_V4::ColourScheme(0xff323232, // window background
                                                              0xff494949, // widget background
                                                              0xff282828, // menu background
                                                              0xff5a5a5a, // outline
                                                              0xffe6e6e6, // default text
                                                              0xffff8234, // default fill
                                                              0xff000000, // highlighted text
                                                              0xffff8234, // highlighted fill
                                                              0xffe6e6e6)) // menu text
{
    // The same accent value is used for rotary fills, toggled buttons, the scheme's highlighted
    // fill and pressed keys, so every active or selected state shares one colour.
    setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xffff8234));
    setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colour(0xff191919));
    setColour(juce::Slider::thumbColourId, juce::Colour(0xffe6e6e6));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000));
    setColour(juce::ListBox::backgroundColourId, juce::Colour(0xff191919));
    setColour(juce::ListBox::outlineColourId, juce::Colour(0xff5a5a5a));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff494949));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffff8234));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xff000000));
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff494949));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff5a5a5a));
    setColour(juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour(0xffff8234));
    // The hover overlay is the accent colour with a low alpha, lighter than the overlay of a
    // pressed key.
    setColour(juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour(0x4cff8234));
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff5a5a5a));
}

void PluginEditor::LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                               bool down)
{
    // Only a text that is exactly this one character is replaced; any other text, even one
    // containing it, takes the default drawing.
    if (button.getButtonText() != juce::String::charToString(0x25be))
    {
        juce::LookAndFeel_V4::drawButtonText(g, button, highlighted, down);
        return;
    }
    const juce::Point<float> centre = button.getLocalBounds().toFloat().getCentre();
    juce::Path triangle;
    // A downward triangle 10 pixels wide and 6 high, centred on the button whatever its size.
    triangle.addTriangle(centre.x - 5.0f, centre.y - 3.0f, centre.x + 5.0f, centre.y - 3.0f, centre.x, centre.y + 3.0f);
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // The colour follows the ids the default text uses for the on and off states, at half alpha
    // when the button is disabled.
    g.setColour(button.findColour(colourId).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    g.fillPath(triangle);
}
