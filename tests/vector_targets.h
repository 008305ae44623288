// SPDX-License-Identifier: Apache-2.0
// Runs a check once on each vector target that was compiled and that the processor has, with
// the run-time dispatch forced to it, so that every fast path is held to its reference on all of
// them, not only on the best one this machine picks. The dispatch is left free afterwards; a
// fixture whose check may stop half-way frees it in its TearDown too.
#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <vector>

template <class Check>
void ForEachVectorTarget(const Check& check) {
    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (const int64_t target : targets) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        check();
    }
    hwy::SetSupportedTargetsForTest(0);
}
