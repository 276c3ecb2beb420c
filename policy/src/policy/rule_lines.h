#pragma once
// The access-rule lines of a module section and the func placeholders
// expanded in them.
#include <string>
#include <string_view>
#include <vector>

#include "model/policy.h"
#include "text/pattern_search.h"
#include "text/pattern_set.h"

namespace devctl {

// One "@@name@@" placeholder and its quoted, comma-joined values.
struct FuncPlaceholder {
    PatternSearch pattern;
    std::string replacement;
};

// The module's own func variables, in list order, with the set of their
// placeholders (pattern i is placeholder i's) that tells which of them a
// func holds, and that set's working space.
struct FuncVariables {
    std::vector<FuncPlaceholder> placeholders;
    PatternSet patterns;
    PatternScan scan;
};

FuncVariables collect_func_variables(const Module& module);

// Appends the rule's line; the caller skips rules without permissions.
void append_rule_line(std::string& out, const PolicyRule& rule, FuncVariables& variables);

}  // namespace devctl
