# SPDX-License-Identifier: Apache-2.0
# Fuzz targets, built only on request with clang (libFuzzer comes with it):
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTOVELIX_FUZZ=ON
# scripts/fuzz does that and runs them for a bounded time or number of inputs.
option(TOVELIX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TOVELIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TOVELIX_FUZZ needs clang (libFuzzer); this is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(TOVELIX_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g)
  # Each target compiles the code it drives into itself, without the rest of the library, so
  # that every edge the fuzzer sees is that code's.
  function(tovelix_fuzz_target name)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_compile_options(${name} PRIVATE ${TOVELIX_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${TOVELIX_FUZZ_FLAGS})
  endfunction()

  tovelix_fuzz_target(registry_file_fuzz ${CMAKE_SOURCE_DIR}/platform/registry/registry_file.cpp)
  tovelix_fuzz_target(command_line_fuzz
    ${CMAKE_SOURCE_DIR}/startup/split_command_line.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/command_line.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/command_line_seam.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/process.cpp)
  tovelix_fuzz_target(wildcard_fuzz
    ${CMAKE_SOURCE_DIR}/startup/argument_vector.cpp
    ${CMAKE_SOURCE_DIR}/startup/expand_wildcards.cpp
    ${CMAKE_SOURCE_DIR}/startup/find_matching_file.cpp
    ${CMAKE_SOURCE_DIR}/startup/split_command_line.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/command_line.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/command_line_seam.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/process.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/find_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/files.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/file_seam.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/last_error.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/memory.cpp
    ${CMAKE_SOURCE_DIR}/platform/kernel/allocation_seam.cpp)
  tovelix_fuzz_target(y4m_fuzz
    ${CMAKE_SOURCE_DIR}/sequence/y4m_header.cpp
    ${CMAKE_SOURCE_DIR}/sequence/y4m_index.cpp)
  # The search folds case with Qt's character tables.
  target_link_libraries(wildcard_fuzz PRIVATE Qt6::Core)
endif()
