#pragma once
// Finding a fixed text inside a longer one in time linear in both, whatever
// they hold: a plain find compares the pattern afresh at every start, which
// a long pattern of repeated characters turns into a quadratic scan.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace devctl {

struct PatternSearch {
    std::string pattern;
    // For each prefix of the pattern, the length of its longest proper
    // prefix that is also its suffix: where a partial match goes on from.
    std::vector<size_t> fallback;
};

PatternSearch make_pattern_search(std::string pattern);

// The first occurrence of the pattern in text at or after from, or npos;
// an empty pattern is never found. Each call reads text from from up to the
// end of the match only, so finding every occurrence in turn, each search
// starting where the last match ended, reads the text once.
size_t find_pattern(const PatternSearch& search, std::string_view text, size_t from);

}  // namespace devctl
