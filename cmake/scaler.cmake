# SPDX-License-Identifier: Apache-2.0
# The display's scaler picks its vector code at run time, as the conversion does (Highway's
# dynamic dispatch), so the platform library needs Highway too; nothing above it sees it.
find_package(hwy REQUIRED CONFIG)
target_link_libraries(tovelix_platform PRIVATE hwy::hwy)

# The scaler's row loops run a few thousand times a frame, and how fast GCC's code for them runs
# swung by a tenth with where the loops happened to fall (the table road of an enlarged page
# took 0.226 or 0.250 ms with nothing of it changed): their starts are put on a cache line.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(platform/display/scaler.cpp PROPERTIES
    COMPILE_OPTIONS "-falign-loops=64")
endif()
