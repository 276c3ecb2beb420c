// Rule text of a func full of placeholders, next to the time it takes to
// write that much text: both shapes must cost about what their output does.
//   BM_ManyPlaceholders/N   one rule whose func holds N "@@a@@" placeholders
//   BM_FuncChain/N          N func variables, each holding the next one's
//                           placeholder twice, so the text doubles N times
//   BM_ManyRulesAndFuncVariables/N
//                           N rules beside N func variables, each rule's func
//                           holding the last variable's placeholder
// bytes_per_second is MB of rule text per second.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "time_render.h"

namespace devctl::bench {
namespace {

Variable func_variable(std::string name, StringList values) {
    return Variable{std::move(name), VariableTypes{VariableTypes::Value(
                                         std::in_place_index<kind_index<VariableKind::Func>>, std::move(values))}};
}

PolicyRule func_rule(std::string func) {
    PolicyRule rule;
    rule.operation = "disallow";
    rule.user = rule.subject = rule.object = "*";
    rule.object_type = "file";
    rule.permission = {"read"};
    rule.func = std::move(func);
    return rule;
}

Policy one_module_policy(std::vector<PolicyRule> rules, std::vector<Variable> variables) {
    Module module;
    module.type = "devctl";
    module.rules = std::move(rules);
    module.variables = std::move(variables);
    Policy policy;
    policy.scene = "demo";
    module_map_insert(policy.modules, "m", std::move(module));
    return policy;
}

void BM_ManyPlaceholders(benchmark::State& state) {
    std::string func;
    for (int64_t i = 0; i < state.range(0); ++i) func += "@@a@@";
    time_render(state, one_module_policy({func_rule(std::move(func))}, {func_variable("a", {"0951:1666"})}));
}

void BM_FuncChain(benchmark::State& state) {
    std::vector<Variable> chain;
    for (int64_t i = 0; i < state.range(0); ++i) {
        const std::string next = "@@v" + std::to_string(i + 1) + "@@";
        chain.push_back(func_variable("v" + std::to_string(i), {next + next}));
    }
    time_render(state, one_module_policy({func_rule("@@v0@@")}, std::move(chain)));
}

void BM_ManyRulesAndFuncVariables(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::vector<Variable> variables;
    for (int64_t i = 0; i < count; ++i) variables.push_back(func_variable("v" + std::to_string(i), {"x"}));
    const std::vector<PolicyRule> rules(
        static_cast<size_t>(count), func_rule("if ($devctl & f(@@v" + std::to_string(count - 1) + "@@))"));
    time_render(state, one_module_policy(rules, std::move(variables)));
}

// Four times the placeholders, or two more links (four times the text),
// should take about four times as long.
BENCHMARK(BM_ManyPlaceholders)->Arg(400'000)->Arg(1'600'000)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FuncChain)->Arg(20)->Arg(22)->Arg(24)->Unit(benchmark::kMillisecond)->MinTime(3);
// Four times the rules and variables should take about four times as long.
BENCHMARK(BM_ManyRulesAndFuncVariables)->Arg(8'000)->Arg(32'000)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace devctl::bench
