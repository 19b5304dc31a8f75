#include "tests/host/EditorSession.h"

#include "editor/EditorColours.h"
#include "tests/host/ScreenGrab.h"
#include "tests/host/XdndSource.h"

#include <atomic>
#include <memory>
#include <thread>

namespace orvanelle::testhost
{
namespace
{
// Places in the editor at its first size, 900 x 600, as its layout puts them.
const juce::Point<int> leftEdge{1, 300};
const juce::Point<int> dropPoint{450, 300};
const juce::Point<int> onePresetButton{87, 82}, channelsButton{245, 82}, mpeButton{364, 82};
const juce::Point<int> recentButton{878, 30}, settingsButton{837, 582};
// Inside row `row` of the preset list (22 high below its outline), right of the text.
juce::Point<int> presetRow(int row)
{
    return {300, 102 + 1 + 22 * row + 11};
}
// A white key of the on-screen keyboard, low on the key.
const juce::Point<int> whiteKey{8 + 14 * 14 + 7, 476 + 70};
// The look-and-feel's menu background.
const juce::Colour menuBackground{0xff282828};
// The band of the first channel row that holds its activity light, at the right end.
const juce::Rectangle<int> firstActivityBand{340, 104, 65, 24};

void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

class Session
{
public:
    Session(juce::AudioPluginInstance& p, juce::AudioProcessorEditor& e, const juce::File& f, CheckReport& r)
        : plugin(p), editor(e), folder(f), report(r)
    {
    }

    // A screenshot of what the display shows of the editor and `margin` pixels around it,
    // also written to name.png.
    juce::Image shoot(const juce::String& name, int margin = 0)
    {
        juce::String error;
        const juce::Image screen = grabScreen(error);
        if (!screen.isValid())
        {
            report.expect(false, "screenshot " + name + ": " + error);
            return {};
        }
        const juce::Rectangle<int> area = editor.getScreenBounds().expanded(margin).getIntersection(screen.getBounds());
        const juce::Image shot = screen.getClippedImage(area).createCopy();
        editorInShot = editor.getScreenBounds() - area.getPosition();
        juce::FileOutputStream stream(folder.getChildFile(name + ".png"));
        stream.setPosition(0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, stream);
        return shot;
    }

    static bool isAccent(const juce::Image& shot, juce::Point<int> at)
    {
        return shot.isValid() && shot.getPixelAt(at.x, at.y) == editorColours::accent;
    }

    static bool hasAccent(const juce::Image& shot, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (isAccent(shot, {x, y}))
                    return true;
        return false;
    }

    // Whether the colour shows beside the editor in the last screenshot.
    bool hasColourBeside(const juce::Image& shot, juce::Colour colour) const
    {
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (!editorInShot.contains(x, y) && shot.getPixelAt(x, y) == colour)
                    return true;
        return false;
    }

    void xdotool(const juce::StringArray& arguments)
    {
        juce::StringArray command("xdotool");
        command.addArray(arguments);
        juce::ChildProcess process;
        const bool ran = process.start(command) && process.waitForProcessToFinish(5000) && process.getExitCode() == 0;
        report.expect(ran, command.joinIntoString(" "));
    }

    juce::StringArray pointerAt(juce::Point<int> at) const
    {
        const juce::Point<int> screen = editor.getScreenPosition() + at;
        return {"mousemove", juce::String(screen.x), juce::String(screen.y)};
    }

    void click(juce::Point<int> at)
    {
        juce::StringArray arguments = pointerAt(at);
        arguments.addArray(juce::StringArray{"click", "1"});
        xdotool(arguments);
        pump(400);
    }

    // Drags the files over the drop point from another client; `whileOver` runs while they
    // hover, then they are dropped or taken away again.
    void drag(const juce::StringArray& files, bool drop, const std::function<void()>& whileOver)
    {
        std::vector<std::string> paths;
        for (const juce::String& file : files)
            paths.push_back(file.toStdString());
        const juce::Point<int> at = editor.getScreenPosition() + dropPoint;
        std::atomic<bool> hovering{false}, released{false}, finished{false};
        bool found = false, delivered = false;
        int errors = 0;
        // The plug-in answers on this thread, so the drag source runs on another one.
        std::thread source([&] {
            Display* display = XOpenDisplay(nullptr);
            if (display == nullptr)
            {
                hovering = finished = true;
                return;
            }
            {
                XdndSource xdnd(display);
                found = xdnd.hover(DefaultRootWindow(display), at.x, at.y, paths, 1200);
                hovering = true;
                while (!released)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (drop)
                    delivered = found && xdnd.drop();
                else
                    xdnd.leave();
                errors = xdnd.errorCount();
            }
            XCloseDisplay(display);
            finished = true;
        });
        while (!hovering)
            pump(20);
        pump(200);
        whileOver();
        released = true;
        while (!finished)
            pump(20);
        source.join();
        pump(300);
        report.expect(found, "a window that takes drops lies under the editor's centre");
        report.expect(errors == 0, "the drag met no X error (" + juce::String(errors) + ")");
        if (drop)
            report.expect(delivered, "the editor's window finishes the drop");
    }

    // The loudest sample of a few blocks rendered now.
    float render(int blocks)
    {
        juce::AudioBuffer<float> buffer(std::max(2, plugin.getTotalNumOutputChannels()), blockSize);
        float peak = 0.0f;
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            buffer.clear();
            plugin.processBlock(buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                peak = std::max(peak, buffer.getMagnitude(channel, 0, blockSize));
        }
        return peak;
    }

    static constexpr int blockSize = 512;
    juce::Rectangle<int> editorInShot;
    juce::AudioPluginInstance& plugin;
    juce::AudioProcessorEditor& editor;
    const juce::File folder;
    CheckReport& report;
};

// The user's steps, each checked on the screen or in the sound.
void runSteps(Session& session, const juce::File& soundfont, const juce::File& text)
{
    CheckReport& report = session.report;

    session.drag({text.getFullPathName()}, false, [&] {
        report.expect(!Session::isAccent(session.shoot("02-dragging-text"), leftEdge),
                      "a text file alone is not highlighted");
    });
    session.drag({text.getFullPathName(), soundfont.getFullPathName()}, true, [&] {
        report.expect(Session::isAccent(session.shoot("03-dragging-soundfont"), leftEdge),
                      "a soundfont among the files is highlighted");
    });
    // The load ends with the first preset selected in the list.
    bool loaded = false;
    for (int i = 0; i < 100 && !loaded; ++i)
    {
        pump(100);
        loaded = Session::isAccent(session.shoot("04-dropped"), presetRow(0));
    }
    report.expect(loaded, "the dropped soundfont loads and its first preset is selected");
    report.expect(!Session::isAccent(session.shoot("04-dropped"), leftEdge), "the highlight ends with the drop");

    session.click(presetRow(3));
    const juce::Image picked = session.shoot("05-preset-picked");
    report.expect(Session::isAccent(picked, presetRow(3)) && !Session::isAccent(picked, presetRow(0)),
                  "a click on the fourth preset selects it");

    report.expect(session.render(8) == 0.0f, "silent before a key is played");
    const juce::Colour keyBefore = picked.getPixelAt(whiteKey.x, whiteKey.y);
    juce::StringArray press = session.pointerAt(whiteKey);
    press.addArray(juce::StringArray{"mousedown", "1"});
    session.xdotool(press);
    pump(300);
    const juce::Image played = session.shoot("06-key-played");
    report.expect(played.getPixelAt(whiteKey.x, whiteKey.y) != keyBefore, "the pressed key is drawn down");
    const float peak = session.render(20);
    report.expect(peak > 0.01f, "the pressed key sounds (peak " + juce::String(peak) + ")");
    session.xdotool({"mouseup", "1"});
    pump(300);

    session.click(channelsButton);
    const juce::Image channels = session.shoot("07-mode-channels");
    report.expect(!Session::isAccent(channels, presetRow(3)), "the channel rows replace the preset list");
    // The activity light of channel 1 is lit for about 200 ms after the note-on.
    press = session.pointerAt(whiteKey);
    press.addArray(juce::StringArray{"mousedown", "1"});
    // The rows saw no ticks while hidden, so the earlier note may light channel 1 for a moment.
    bool off = !Session::hasAccent(channels, firstActivityBand);
    for (int i = 0; i < 20 && !off; ++i)
    {
        pump(100);
        off = !Session::hasAccent(session.shoot("07-mode-channels"), firstActivityBand);
    }
    report.expect(off, "the first channel's light is off");
    session.xdotool(press);
    // The key goes down on the plug-in's message thread; its note-on counts in the next blocks.
    pump(150);
    session.render(4);
    bool lit = false;
    for (int i = 0; i < 8 && !lit; ++i)
    {
        pump(20);
        lit = Session::hasAccent(session.shoot("08-channel-activity"), firstActivityBand);
    }
    session.xdotool({"mouseup", "1"});
    report.expect(lit, "the first channel's light goes on after a key is played");

    session.click(mpeButton);
    report.expect(Session::isAccent(session.shoot("09-mode-mpe"), presetRow(3)),
                  "the preset list returns in mode MPE with the picked preset");
    session.click(onePresetButton);
    report.expect(Session::isAccent(session.shoot("10-mode-one-preset"), presetRow(3)),
                  "the preset list stays in mode one preset");

    // The menus open beside the window; Escape closes them.
    for (const auto& [button, name] : {std::pair{recentButton, "11-recent-files"}, {settingsButton, "12-settings"}})
    {
        session.click(button);
        const juce::Image menu = session.shoot(name, 320);
        report.expect(session.hasColourBeside(menu, menuBackground),
                      juce::String(name) + " shows a menu in the editor's colours");
        session.xdotool({"key", "Escape"});
        pump(300);
    }
}
} // namespace

void runEditorSession(juce::AudioPluginInstance& plugin, const juce::File& soundfont, const juce::File& folder,
                      CheckReport& report)
{
    folder.createDirectory();
    const juce::File text = folder.getChildFile("notes.txt");
    text.replaceWithText("not a soundfont");
    plugin.prepareToPlay(48000.0, Session::blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.createEditorIfNeeded());
    if (!report.expect(editor != nullptr, "the plug-in makes an editor"))
        return;
    juce::DocumentWindow window(plugin.getName(), juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);
    window.setContentNonOwned(editor.get(), true);
    window.setTopLeftPosition(60, 60);
    window.setVisible(true);
    // The host's window takes the plug-in's size on its own schedule, slowly on a busy machine.
    const auto atFirstSize = [&] { return editor->isShowing() && editor->getWidth() == 900 && editor->getHeight() == 600; };
    for (int i = 0; i < 400 && !atFirstSize(); ++i)
        pump(50);
    pump(1500);

    Session session(plugin, *editor, folder, report);
    session.shoot("01-opened");
    // Every place below is for the first size: without it the rest would only repeat the failure.
    if (report.expect(atFirstSize(), "the editor opens at 900 x 600 (" + editor->getBounds().toString() + ")"))
        runSteps(session, soundfont, text);

    window.clearContentComponent();
    editor.reset();
    window.setVisible(false);
    pump(200);
    plugin.releaseResources();
}
} // namespace orvanelle::testhost
