#include "policy/rule_lines.h"

#include <string.h>

#include "policy/render_text.h"

namespace devctl {

std::vector<FuncPlaceholder> collect_func_variables(const Module& module) {
    std::vector<FuncPlaceholder> placeholders;
    for (const Variable& variable : module.variables) {
        if (variable.value.kind() != VariableKind::Func) continue;
        const StringList& values = std::get<kind_index<VariableKind::Func>>(variable.value.value);
        // Appended rather than "\"" + text: g++ 12 at -O3 warns falsely on that form.
        std::string replacement(1, '"');
        replacement.append(join_texts(values, ",")).push_back('"');
        placeholders.push_back({"@@" + variable.name + "@@", std::move(replacement)});
    }
    return placeholders;
}

namespace {

// A subject or object: "*" stays as it is, anything else gets a "$" before it.
std::string_view operand_sigil(std::string_view text) { return text == "*" ? "" : "$"; }

// The first occurrence of pattern (not empty) in text at or after from, or
// npos. The C library's search is linear in the text whatever the pattern
// holds, where a plain find is not for a pattern of one repeated character.
// Placeholders often come close together: the first place that holds the
// pattern's first byte is tried before a search is set up, at a cost of at
// most the pattern's length once for each occurrence found.
size_t find_from(std::string_view text, std::string_view pattern, size_t from) {
    const size_t first = text.find(pattern[0], from);
    if (first == std::string_view::npos || text.substr(first).starts_with(pattern)) return first;
    const char* rest = text.data() + first + 1;
    const void* at = ::memmem(rest, text.size() - first - 1, pattern.data(), pattern.size());
    return at == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(at) - text.data());
}

// Every non-overlapping occurrence of the placeholder in text, found left to
// right in text as it was, so that no replacement is scanned again; the
// result goes to out. False, and out untouched, where there is none.
bool replace_all(std::string_view text, const FuncPlaceholder& placeholder, std::string& out) {
    size_t at = find_from(text, placeholder.pattern, 0);
    if (at == std::string_view::npos) return false;
    out.clear();
    size_t done = 0;
    for (; at != std::string_view::npos; at = find_from(text, placeholder.pattern, done)) {
        out.append(text.substr(done, at - done)).append(placeholder.replacement);
        done = at + placeholder.pattern.size();
    }
    out.append(text.substr(done));
    return true;
}

}  // namespace

void append_rule_line(std::string& out, const PolicyRule& rule, const std::vector<FuncPlaceholder>& placeholders) {
    out.append(rule.operation).append(" ").append(rule.user).append(" ");
    out.append(operand_sigil(rule.subject)).append(rule.subject).append(" ");
    out.append(operand_sigil(rule.object)).append(rule.object).append(" ");
    out.append(rule.object_type).append(" {");
    for (size_t i = 0; i < rule.permission.size(); ++i) {
        if (i != 0) out.push_back(',');
        out.append(rule.permission[i]);
    }
    out.append("} ");
    // Each placeholder in turn over the result of the previous one. A pass
    // that finds its placeholder writes the func anew beside it rather than
    // moving the rest of it at every occurrence, so it costs what it reads
    // and writes; one that finds none costs only its search.
    std::string_view func = rule.func;
    std::string expanded;
    std::string next;
    for (const FuncPlaceholder& placeholder : placeholders) {
        if (!replace_all(func, placeholder, next)) continue;
        expanded.swap(next);
        func = expanded;
    }
    out.append(func);
    out.push_back('\n');
}

}  // namespace devctl
