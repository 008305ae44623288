# Fuzz targets, built only on request with clang (libFuzzer comes with it):
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTOVELIX_FUZZ=ON
# scripts/fuzz does that and runs them for a bounded time.
option(TOVELIX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TOVELIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TOVELIX_FUZZ needs clang (libFuzzer); this is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  # The parser is compiled into the target itself, without Qt or the rest of the library, so
  # that every edge the fuzzer sees is the parser's.
  add_executable(registry_file_fuzz
    ${CMAKE_SOURCE_DIR}/tests/fuzz/registry_file_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/platform/registry/registry_file.cpp)
  target_include_directories(registry_file_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(registry_file_fuzz PROPERTIES AUTOMOC OFF)
  set(TOVELIX_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g)
  target_compile_options(registry_file_fuzz PRIVATE ${TOVELIX_FUZZ_FLAGS})
  target_link_options(registry_file_fuzz PRIVATE ${TOVELIX_FUZZ_FLAGS})
endif()
