#pragma once
// The bounds of a scenario file, so that no file can exhaust memory or the stack, or run for
// ever: the Parser refuses a file beyond them with "path:line: message" before anything runs,
// and the runner and evaluator check them again on what they are given.

#include <cstddef>
#include <cstdint>

namespace ft::scenario {

// Bytes in one scenario file.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
// Characters in one line.
inline constexpr std::size_t kMaxLineLength = 4096;
// Frames one `frames`, `seconds` or `until` may run: 100 minutes at 60 frames a second.
inline constexpr std::int64_t kMaxFramesPerCommand = 360000;
// Nesting of parentheses and unary minus in one VALUE, and operators in one VALUE.
inline constexpr int kMaxExpressionDepth = 64;
inline constexpr int kMaxExpressionOperators = 256;
// Depth the evaluator walks before it refuses an expression (the parser's bounds keep well
// under it; expressions built by hand meet it here).
inline constexpr int kMaxEvaluationDepth = kMaxExpressionDepth + kMaxExpressionOperators;

}  // namespace ft::scenario
