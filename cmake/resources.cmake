# SPDX-License-Identifier: Apache-2.0
# Embeds the key list text into tovelix_viewer byte for byte. Included by the top CMakeLists;
# run again in script mode (-P) by the build to turn the file into a C++ source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${EMBED_INPUT}" bytes HEX)
  string(LENGTH "${bytes}" hexLength)
  math(EXPR byteCount "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," initialisers "${bytes}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " initialisers "${initialisers}")
  # An empty file still needs one element; the size says how many count.
  if(byteCount EQUAL 0)
    set(initialisers "0")
  endif()
  file(WRITE "${EMBED_OUTPUT}.tmp"
    "// Generated from ${EMBED_NAME} by cmake/resources.cmake. Do not edit.\n"
    "#include \"resources/key_list.h\"\n\n"
    "const unsigned char keyListText[] = {\n    ${initialisers}};\n"
    "const size_t keyListSize = ${byteCount};\n")
  file(COPY_FILE "${EMBED_OUTPUT}.tmp" "${EMBED_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${EMBED_OUTPUT}.tmp")
  return()
endif()

set(TOVELIX_KEY_LIST_SOURCE ${CMAKE_BINARY_DIR}/generated/key_list_text.cpp)
add_custom_command(
  OUTPUT ${TOVELIX_KEY_LIST_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DEMBED_INPUT=${CMAKE_SOURCE_DIR}/resources/key_list.txt
          -DEMBED_OUTPUT=${TOVELIX_KEY_LIST_SOURCE} -DEMBED_NAME=resources/key_list.txt
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/key_list.txt ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding resources/key_list.txt"
  VERBATIM)
target_sources(tovelix_viewer PRIVATE ${TOVELIX_KEY_LIST_SOURCE})
