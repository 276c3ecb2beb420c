// Rule text of a func full of placeholders, next to the time it takes to
// write that much text: both shapes must cost about what their output does.
//   BM_ManyPlaceholders/N   one rule whose func holds N "@@a@@" placeholders
//   BM_FuncChain/N          N func variables, each holding the next one's
//                           placeholder twice, so the text doubles N times
// bytes_per_second is MB of rule text per second.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "policy/policy_writer.h"

namespace devctl::bench {
namespace {

Variable func_variable(std::string name, StringList values) {
    return Variable{std::move(name), VariableTypes{VariableTypes::Value(
                                         std::in_place_index<kind_index<VariableKind::Func>>, std::move(values))}};
}

Policy one_rule_policy(std::string func, std::vector<Variable> variables) {
    PolicyRule rule;
    rule.operation = "disallow";
    rule.user = rule.subject = rule.object = "*";
    rule.object_type = "file";
    rule.permission = {"read"};
    rule.func = std::move(func);
    Module module;
    module.type = "devctl";
    module.rules.push_back(std::move(rule));
    module.variables = std::move(variables);
    Policy policy;
    policy.scene = "demo";
    module_map_insert(policy.modules, "m", std::move(module));
    return policy;
}

void render(benchmark::State& state, const Policy& policy) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = policy_rule_text(policy);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ManyPlaceholders(benchmark::State& state) {
    std::string func;
    for (int64_t i = 0; i < state.range(0); ++i) func += "@@a@@";
    render(state, one_rule_policy(std::move(func), {func_variable("a", {"0951:1666"})}));
}

void BM_FuncChain(benchmark::State& state) {
    std::vector<Variable> chain;
    for (int64_t i = 0; i < state.range(0); ++i) {
        const std::string next = "@@v" + std::to_string(i + 1) + "@@";
        chain.push_back(func_variable("v" + std::to_string(i), {next + next}));
    }
    render(state, one_rule_policy("@@v0@@", std::move(chain)));
}

// Four times the placeholders, or two more links (four times the text),
// should take about four times as long.
BENCHMARK(BM_ManyPlaceholders)->Arg(400'000)->Arg(1'600'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuncChain)->Arg(20)->Arg(22)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace devctl::bench
