# A console program on JUCE's own hosting classes, loading VST3 and LV2 bundles the way a
# host would. It links no plug-in code of ours: JUCE is compiled into it with hosting on,
# together with the shared loading code in tools/hosting.
function(orvanelle_add_plugin_host target product_name)
  juce_add_console_app(${target} PRODUCT_NAME "${product_name}")
  file(GLOB hosting_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/hosting/*.cpp")
  target_sources(${target} PRIVATE ${hosting_sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${target} PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_ALSA=0
    JUCE_JACK=0)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
  target_link_libraries(${target} PRIVATE
    juce::juce_audio_processors
    juce::juce_recommended_config_flags)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${product_name}")
endfunction()
