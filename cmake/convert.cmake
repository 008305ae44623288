# SPDX-License-Identifier: Apache-2.0
# The conversion picks its vector code at run time (Highway's dynamic dispatch), so the program
# stays runnable on any x86-64 while using AVX2 or AVX-512 where the processor has them.
find_package(hwy REQUIRED CONFIG)
target_link_libraries(tovelix_viewer PUBLIC hwy::hwy)

# The benchmarks take their main from Google Benchmark, so that no benchmark file has to own it
# (a main defined in a benchmark file still wins over the library's). tovelix_bench is defined
# after this file is read, hence the deferred call.
function(tovelix_link_benchmark_main)
  if(TARGET tovelix_bench)
    target_link_libraries(tovelix_bench PRIVATE benchmark::benchmark_main)
  endif()
endfunction()
cmake_language(DEFER CALL tovelix_link_benchmark_main)
