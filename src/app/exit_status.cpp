/*
 * Prints command errors and suggests the nearest known name for a mistyped one. A suggestion
 * passes from didYouMean through closestName to an edit-distance table, and an empty string stands
 * for no suggestion.
 */
#include "app/exit_status.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ft::app {

int report(ExitStatus status, std::string_view command, std::string_view message) {
  std::string line = command.empty() ? fmt::format("fireteam: {}\n", message)
                                     : fmt::format("fireteam {}: {}\n", command, message);
  std::fputs(line.c_str(), stderr);
  return status;
}

namespace {

// Edits between a and b (insert, delete, replace, swap of neighbours), ignoring case.
size_t editDistance(std::string_view a, std::string_view b) {
  // tolower is undefined for negative values other than EOF, hence the casts.
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  };
  // d[i][j] is the cost of turning the first i characters of a into the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // Swapped neighbours cost one edit: "paly" against "play" gives 1, where two replacements
      // would give 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string closestName(std::string_view name, const std::vector<std::string>& candidates) {
  // Long names bound the work; nobody mistypes a 200-character name by one letter.
  if (name.empty() || name.size() > 200) return {};
  // A third of the length, at least 1: "play" allows 1 edit, "window" allows 2.
  const size_t allowed = std::max<size_t>(1, name.size() / 3);
  std::string best;
  // Starting one above the limit lets the strict comparison below enforce it; among equals the
  // first candidate wins.
  size_t bestDistance = allowed + 1;
  for (const std::string& c : candidates) {
    if (c.size() > 200) continue;
    const size_t d = editDistance(name, c);
    if (d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  std::string best = closestName(name, candidates);
  return best.empty() ? std::string() : fmt::format(" (did you mean \"{}\"?)", best);
}

}  // namespace ft::app
