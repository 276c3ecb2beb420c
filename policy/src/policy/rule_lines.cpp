#include "policy/rule_lines.h"

#include "policy/render_text.h"

namespace devctl {
namespace {

// With no more than this many placeholders left to try, searching the func
// for each in turn reads it fewer times over than a search of the set costs;
// a module with no more than that has no set.
constexpr size_t kSetSearchFrom = 4;

}  // namespace

FuncVariables collect_func_variables(const Module& module) {
    FuncVariables variables;
    std::vector<FuncPlaceholder>& placeholders = variables.placeholders;
    for (const Variable& variable : module.variables) {
        if (variable.value.kind() != VariableKind::Func) continue;
        const StringList& values = std::get<kind_index<VariableKind::Func>>(variable.value.value);
        placeholders.push_back(
            {make_pattern_search("@@" + variable.name + "@@"), "\"" + join_texts(values, ",") + "\""});
    }
    if (placeholders.size() <= kSetSearchFrom) return variables;
    std::vector<std::string_view> patterns;
    patterns.reserve(placeholders.size());
    for (const FuncPlaceholder& placeholder : placeholders) patterns.push_back(placeholder.pattern.pattern);
    variables.patterns = make_pattern_set(patterns);
    return variables;
}

namespace {

// A subject or object: "*" stays as it is, anything else gets a "$" before it.
std::string_view operand_sigil(std::string_view text) { return text == "*" ? "" : "$"; }

// Every non-overlapping occurrence of the placeholder in text, found left to
// right in text as it was, so that no replacement is scanned again; the
// result goes to out. False, and out untouched, where there is none.
bool replace_all(std::string_view text, const FuncPlaceholder& placeholder, std::string& out) {
    size_t at = find_pattern(placeholder.pattern, text, 0);
    if (at == std::string_view::npos) return false;
    out.clear();
    size_t done = 0;
    for (; at != std::string_view::npos; at = find_pattern(placeholder.pattern, text, done)) {
        out.append(text.substr(done, at - done)).append(placeholder.replacement);
        done = at + placeholder.pattern.pattern.size();
    }
    out.append(text.substr(done));
    return true;
}

// The first placeholder at or after from that the func holds, or npos.
size_t next_placeholder(FuncVariables& variables, std::string_view func, size_t from) {
    const std::vector<FuncPlaceholder>& placeholders = variables.placeholders;
    if (placeholders.size() - from > kSetSearchFrom)
        return first_pattern_in(variables.patterns, variables.scan, func, from);
    for (size_t i = from; i < placeholders.size(); ++i)
        if (find_pattern(placeholders[i].pattern, func, 0) != std::string_view::npos) return i;
    return std::string_view::npos;
}

}  // namespace

void append_rule_line(std::string& out, const PolicyRule& rule, FuncVariables& variables) {
    out.append(rule.operation).append(" ").append(rule.user).append(" ");
    out.append(operand_sigil(rule.subject)).append(rule.subject).append(" ");
    out.append(operand_sigil(rule.object)).append(rule.object).append(" ");
    out.append(rule.object_type).append(" {");
    for (size_t i = 0; i < rule.permission.size(); ++i) {
        if (i != 0) out.push_back(',');
        out.append(rule.permission[i]);
    }
    out.append("} ");
    // Each placeholder in turn over the result of the previous one. Those
    // the func does not hold are passed over: one search in the set finds
    // the next that it does, so a rule does not cost every func variable of
    // its module. A pass writes the func anew beside it rather than moving
    // the rest of it at every occurrence, so it costs what it reads and writes.
    std::string_view func = rule.func;
    std::string expanded;
    std::string next;
    for (size_t i = next_placeholder(variables, func, 0); i != std::string_view::npos;
         i = next_placeholder(variables, func, i + 1)) {
        if (!replace_all(func, variables.placeholders[i], next)) continue;
        expanded.swap(next);
        func = expanded;
    }
    out.append(func);
    out.push_back('\n');
}

}  // namespace devctl
