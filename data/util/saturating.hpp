#pragma once
// Money and counters that stop at the ends of their type instead of wrapping round: a save that
// holds the most coins an int can count keeps them through one more reward.
#include <concepts>
#include <limits>

// a + b, held within the range of a's type.
template <std::integral I, std::integral J>
constexpr I addSaturated(I a, J b) {
  I sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

// counter += by, held within the counter's range.
template <std::integral I, std::integral J = I>
constexpr void countUp(I& counter, J by = 1) {
  counter = addSaturated(counter, by);
}
