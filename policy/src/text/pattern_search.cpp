/*
 * Builds a prefix table for a pattern and scans text with it in Knuth–Morris–Pratt fashion,
 * skipping ahead with memchr while no partial match is held.
 */
#include "text/pattern_search.h"

#include <cstring>
#include <utility>

namespace devctl {

PatternSearch make_pattern_search(std::string pattern) {
    std::vector<size_t> fallback(pattern.size(), 0);
    size_t matched = 0;
    for (size_t i = 1; i < pattern.size(); ++i) {
        while (matched > 0 && pattern[i] != pattern[matched]) matched = fallback[matched - 1];
        if (pattern[i] == pattern[matched]) ++matched;
        fallback[i] = matched;
    }
    return {std::move(pattern), std::move(fallback)};
}

size_t find_pattern(const PatternSearch& search, std::string_view text, size_t from) {
    const std::string& pattern = search.pattern;
    // A from of exactly text.size() passes this check and ends in the empty loop.
    if (pattern.empty() || from > text.size()) return std::string_view::npos;
    size_t matched = 0;
    for (size_t i = from; i < text.size(); ++i) {
        if (matched == 0) {
            // Nothing matched yet: skip straight to the next possible start.
            const void* start = std::memchr(text.data() + i, pattern[0], text.size() - i);
            if (start == nullptr) break;
            i = static_cast<size_t>(static_cast<const char*>(start) - text.data());
        }
        while (matched > 0 && text[i] != pattern[matched]) matched = search.fallback[matched - 1];
        if (text[i] == pattern[matched]) ++matched;
        // i is the match's last byte, so the match starts pattern.size()-1 before it.
        if (matched == pattern.size()) return i + 1 - pattern.size();
    }
    return std::string_view::npos;
}

}  // namespace devctl
