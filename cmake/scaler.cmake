# SPDX-License-Identifier: Apache-2.0
# The display's scaler picks its vector code at run time, as the conversion does (Highway's
# dynamic dispatch), so the platform library needs Highway too; nothing above it sees it.
find_package(hwy REQUIRED CONFIG)
target_link_libraries(tovelix_platform PRIVATE hwy::hwy)
