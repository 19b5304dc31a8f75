# Turns the files of resources/ into one C++ source of constant byte blocks.
# Run as a script: cmake -DOUTPUT_SOURCE=... -DOUTPUT_HEADER=... -DLOOKUP_FILES=a;b
#                        -DDIRECT_FILES=c;d -P EmbedResources.cmake
# LOOKUP_FILES form the group reached by name (the translation files); DIRECT_FILES
# are reached through their named blocks. Every block ends with one uncounted zero
# byte, so text resources are also zero-terminated strings.

function(resource_identifier file out)
  get_filename_component(name "${file}" NAME)
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(${out} "${id}" PARENT_SCOPE)
endfunction()

set(header "// Generated from resources/ by cmake/EmbedResources.cmake; do not edit.\n#pragma once\n\n")
string(APPEND header "#include \"plugin/EmbeddedResources.h\"\n\nnamespace EmbeddedData\n{\n")
set(source "// Generated from resources/ by cmake/EmbedResources.cmake; do not edit.\n#include \"EmbeddedData.h\"\n\nnamespace EmbeddedData\n{\n")

function(append_block file)
  resource_identifier("${file}" id)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the literal into lines of 32 bytes to keep the source readable by tools.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
  string(APPEND source "static const unsigned char ${id}_bytes[] = {\n${bytes}0x00};\n")
  string(APPEND source "const char* const ${id} = reinterpret_cast<const char*>(${id}_bytes);\n")
  string(APPEND source "const int ${id}Size = ${size};\n\n")
  string(APPEND header "extern const char* const ${id};\nextern const int ${id}Size;\n")
  set(source "${source}" PARENT_SCOPE)
  set(header "${header}" PARENT_SCOPE)
endfunction()

function(append_table table files)
  string(APPEND source "const EmbeddedResource ${table}[] = {\n")
  set(count 0)
  foreach(file IN LISTS files)
    resource_identifier("${file}" id)
    get_filename_component(name "${file}" NAME)
    string(APPEND source "    {\"${id}\", \"${name}\", ${id}, ${id}Size},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  # The closing entry keeps the array non-empty when the group has no file yet.
  string(APPEND source "    {nullptr, nullptr, nullptr, 0}};\nconst int ${table}Count = ${count};\n\n")
  string(APPEND header "\n// ${table}Count entries, then one entry of nulls.\nextern const EmbeddedResource ${table}[];\nextern const int ${table}Count;\n")
  set(source "${source}" PARENT_SCOPE)
  set(header "${header}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS LOOKUP_FILES DIRECT_FILES)
  append_block("${file}")
endforeach()
append_table(lookupResources "${LOOKUP_FILES}")
append_table(directResources "${DIRECT_FILES}")

string(APPEND header "} // namespace EmbeddedData\n")
string(APPEND source "} // namespace EmbeddedData\n")

file(WRITE "${OUTPUT_HEADER}" "${header}")
file(WRITE "${OUTPUT_SOURCE}" "${source}")
