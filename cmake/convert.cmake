# The conversion picks its vector code at run time (Highway's dynamic dispatch), so the program
# stays runnable on any x86-64 while using AVX2 or AVX-512 where the processor has them.
find_package(hwy REQUIRED CONFIG)
target_link_libraries(tovelix_core PUBLIC hwy::hwy)
