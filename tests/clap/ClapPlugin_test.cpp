/*
 * Loads the plug-in's shared library through claptest and drives it the way a host would. SetUp
 * fetches the plugin factory, createPlugin creates and initialises the first described plugin with
 * the test host, and process hands it one block of kFrames frames with event lists and output
 * buffers. The tests check the factory's descriptor, the ports and extensions offered, parameter
 * ranges and the text round trip, processing with notes and raw MIDI, state saved from one
 * instance and loaded into another, and timer and render-mode calls. Each PluginPtr destroys its
 * plugin when it goes out of scope.
 */
#include <gtest/gtest.h>

#include "tests/clap/ClapTestHost.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/state.h>
#include <clap/stream.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using claptest::EventList;
using claptest::MemoryStream;
using claptest::Outputs;

// Frames per process call; activate also receives this as the largest block size.
constexpr uint32_t kFrames = 256;

struct PluginDeleter
{
    // Instances from create_plugin are released through their own destroy.
    void operator()(const clap_plugin_t* p) const { p->destroy(p); }
};
using PluginPtr = std::unique_ptr<const clap_plugin_t, PluginDeleter>;

class ClapPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed load leaves entry null and library.error explaining why, and the ASSERT stops
        // the test before any plugin call.
        ASSERT_NE(library.entry, nullptr) << library.error;
        factory = static_cast<const clap_plugin_factory_t*>(library.entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE(factory, nullptr);
    }

    PluginPtr createPlugin()
    {
        // Always uses the factory's first descriptor. A plugin whose init fails yields an empty
        // pointer, which the tests assert against.
        const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
        const clap_plugin_t* p = factory->create_plugin(factory, host.clapHost(), d->id);
        if (p == nullptr || !p->init(p))
            return nullptr;
        return PluginPtr(p);
    }

    template <typename T>
    const T* extension(const clap_plugin_t* p, const char* id)
    {
        return static_cast<const T*>(p->get_extension(p, id));
    }

    clap_process_status process(const clap_plugin_t* p, EventList& in, EventList& out, Outputs& outputs)
    {
        // steady_time -1 tells the plugin no steady time is given. The other fields stay zeroed,
        // and audio_outputs point at the Outputs buffers, so whatever the plugin writes lands in
        // outputs.channels.
        clap_process_t proc {};
        proc.steady_time = -1;
        proc.frames_count = kFrames;
        proc.audio_outputs = outputs.buffers.data();
        proc.audio_outputs_count = static_cast<uint32_t>(outputs.buffers.size());
        proc.in_events = in.input();
        proc.out_events = out.output();
        return p->process(p, &proc);
    }

    claptest::Library library { ORVANELLE_CLAP_PATH };
    claptest::Host host;
    const clap_plugin_factory_t* factory = nullptr;
};

} // namespace

TEST_F(ClapPluginTest, FactoryDescribesOneInstrument)
{
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    // Index 1 is past the single plugin, so the factory must return null there.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_STREQ(d->name, "Orvanelle");
    EXPECT_STREQ(d->version, "2.7.1");
    EXPECT_STREQ(d->description, "Soundfont player (sf2, sf3, sfz and dls) with the synth of Orvanelle");
    std::vector<std::string> features;
    // features is a null-terminated array of strings.
    for (const char* const* f = d->features; *f != nullptr; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string> { "instrument", "sampler", "stereo" }));
    // An unknown plugin id must be refused.
    EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), "no.such.plugin"), nullptr);
}

TEST_F(ClapPluginTest, OffersEighteenStereoOutputsAndOneNoteInput)
{
    PluginPtr p = createPlugin();
    ASSERT_TRUE(p);
    const auto* ports = extension<clap_plugin_audio_ports_t>(p.get(), CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    // The plugin has no audio inputs and 18 outputs: the main port first, then 16 per-channel
    // ports, then the effects port.
    EXPECT_EQ(ports->count(p.get(), true), 0u);
    ASSERT_EQ(ports->count(p.get(), false), 18u);

    std::vector<std::string> names;
    for (uint32_t i = 0; i < 18; ++i)
    {
        clap_audio_port_info_t info {};
        ASSERT_TRUE(ports->get(p.get(), i, false, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        // Only port 0 carries the main flag.
        EXPECT_EQ((info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0, i == 0);
        names.emplace_back(info.name);
    }
    EXPECT_EQ(names.front(), "Main");
    EXPECT_EQ(names[1], "Channel 1");
    EXPECT_EQ(names[16], "Channel 16");
    EXPECT_EQ(names.back(), "Effects");

    const auto* notes = extension<clap_plugin_note_ports_t>(p.get(), CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->count(p.get(), true), 1u);
    EXPECT_EQ(notes->count(p.get(), false), 0u);
    clap_note_port_info_t info {};
    ASSERT_TRUE(notes->get(p.get(), 0, true, &info));
    EXPECT_EQ(info.supported_dialects,
              uint32_t(CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_MIDI_MPE));

    // Two of the extension ids are checked as plain strings rather than header constants.
    for (const char* id : { CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_LATENCY,
                            "clap.posix-fd-support", "clap.render" })
        EXPECT_NE(p->get_extension(p.get(), id), nullptr) << id;
    EXPECT_EQ(p->get_extension(p.get(), "clap.no-such-extension"), nullptr);
}

TEST_F(ClapPluginTest, ParametersHaveRangesTextsAndFlush)
{
    PluginPtr p = createPlugin();
    ASSERT_TRUE(p);
    const auto* params = extension<clap_plugin_params_t>(p.get(), CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->count(p.get()), 12u);

    for (uint32_t i = 0; i < 12; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE(params->get_info(p.get(), i, &info));
        EXPECT_EQ(info.id, i);
        EXPECT_LT(info.min_value, info.max_value) << info.name;
        EXPECT_GE(info.default_value, info.min_value) << info.name;
        EXPECT_LE(info.default_value, info.max_value) << info.name;
        double value = -1e9;
        ASSERT_TRUE(params->get_value(p.get(), i, &value));
        EXPECT_DOUBLE_EQ(value, info.default_value) << info.name;

        char text[CLAP_NAME_SIZE] {};
        // Text round trip: the maximum is printed, parsed back, and must land within 1% of the
        // range.
        ASSERT_TRUE(params->value_to_text(p.get(), i, info.max_value, text, sizeof(text)));
        double back = 0.0;
        ASSERT_TRUE(params->text_to_value(p.get(), i, text, &back));
        EXPECT_NEAR(back, info.max_value, (info.max_value - info.min_value) * 0.01) << info.name << ": " << text;
    }
    clap_param_info_t none {};
    EXPECT_FALSE(params->get_info(p.get(), 12, &none));

    // A value sent by flush while inactive is what the plug-in reports afterwards.
    clap_param_info_t first {};
    params->get_info(p.get(), 0, &first);
    EventList in, out;
    in.addParamValue(0, 0, first.max_value);
    params->flush(p.get(), in.input(), out.output());
    double value = 0.0;
    params->get_value(p.get(), 0, &value);
    EXPECT_DOUBLE_EQ(value, first.max_value);
    EXPECT_TRUE(out.events().empty()) << "a host's own change is not echoed back";
}

TEST_F(ClapPluginTest, ProcessesBlocksWithNotesAndMidi)
{
    PluginPtr p = createPlugin();
    ASSERT_TRUE(p);
    // Runs at 48000 Hz with block sizes from 32 to kFrames. Processing needs activate and then
    // start_processing, and the test undoes both in reverse order.
    ASSERT_TRUE(p->activate(p.get(), 48000.0, 32, kFrames));
    ASSERT_TRUE(p->start_processing(p.get()));

    Outputs outputs(18, kFrames);
    for (int block = 0; block < 20; ++block)
    {
        EventList in, out;
        if (block == 1)
        {
            in.addNote(CLAP_EVENT_NOTE_ON, 10, 0, 60, 0.8);
            in.addMidi(20, 0x91, 64, 100);
            in.addNote(CLAP_EVENT_NOTE_ON, 30, -1, -1, 0.8); // wildcard key: ignored
        }
        if (block == 10)
        {
            in.addNote(CLAP_EVENT_NOTE_OFF, 5, 0, 60, 0.0);
            in.addMidi(6, 0x81, 64, 0);
        }
        EXPECT_EQ(process(p.get(), in, out, outputs), CLAP_PROCESS_CONTINUE);
        // Only finiteness is checked, over all 36 channels after every block, and the ASSERT stops
        // at the first bad sample.
        for (const auto& channel : outputs.channels)
            for (float v : channel)
                ASSERT_TRUE(std::isfinite(v));
    }
    p->stop_processing(p.get());
    p->deactivate(p.get());
}

TEST_F(ClapPluginTest, StateRoundTripsIntoAnotherInstance)
{
    PluginPtr a = createPlugin();
    PluginPtr b = createPlugin();
    ASSERT_TRUE(a && b);
    const auto* paramsA = extension<clap_plugin_params_t>(a.get(), CLAP_EXT_PARAMS);
    const auto* paramsB = extension<clap_plugin_params_t>(b.get(), CLAP_EXT_PARAMS);

    // Move every parameter to its maximum on the first instance.
    EventList in, out;
    // All maximum values go to instance a in a single flush while it is inactive.
    for (uint32_t i = 0; i < paramsA->count(a.get()); ++i)
    {
        clap_param_info_t info {};
        paramsA->get_info(a.get(), i, &info);
        in.addParamValue(0, i, info.max_value);
    }
    paramsA->flush(a.get(), in.input(), out.output());

    MemoryStream stream;
    const auto* stateA = extension<clap_plugin_state_t>(a.get(), CLAP_EXT_STATE);
    const auto* stateB = extension<clap_plugin_state_t>(b.get(), CLAP_EXT_STATE);
    // MemoryStream accepts at most 1000 bytes per write and returns at most 777 per read, so save
    // and load must loop over short transfers.
    ASSERT_TRUE(stateA->save(a.get(), &stream.out));
    ASSERT_FALSE(stream.bytes.empty());
    ASSERT_TRUE(stateB->load(b.get(), &stream.in));
    // The shared host's timer list holds ids from both instances, and all of them are fired on b
    // before the values are compared.
    host.runTimers(b.get());

    for (uint32_t i = 0; i < paramsA->count(a.get()); ++i)
    {
        double va = 0, vb = 0;
        paramsA->get_value(a.get(), i, &va);
        paramsB->get_value(b.get(), i, &vb);
        EXPECT_DOUBLE_EQ(va, vb) << "parameter " << i;
    }
}

TEST_F(ClapPluginTest, RegistersATimerAndSurvivesTicks)
{
    PluginPtr p = createPlugin();
    ASSERT_TRUE(p);
    // Creating the plugin must have registered at least one timer with the host.
    EXPECT_FALSE(host.timers.empty());
    for (int i = 0; i < 5; ++i)
        host.runTimers(p.get());
    // Render mirrors an extension table of two function pointers. Only set is called, with mode 1
    // and then mode 0, and both calls must succeed.
    struct Render { bool (*hard)(const clap_plugin_t*); bool (*set)(const clap_plugin_t*, int32_t); };
    const auto* render = extension<Render>(p.get(), "clap.render");
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->set(p.get(), 1));
    EXPECT_TRUE(render->set(p.get(), 0));
}
