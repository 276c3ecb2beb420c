#pragma once
// The timing loop of the render benchmarks: the rule text of one policy, its
// bytes counted as MB per second and its size as text_MB.
#include <benchmark/benchmark.h>

#include <string>

#include "policy/policy_writer.h"

namespace devctl::bench {

inline void time_render(benchmark::State& state, const Policy& policy) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = policy_rule_text(policy);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

}  // namespace devctl::bench
