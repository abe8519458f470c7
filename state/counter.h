#pragma once
// Every counter the game adds to (stars, scores, best scores, play time, level progress, battle wins,
// losses and points, the next-level count) stops at its largest value instead of wrapping round to a
// negative one, and never goes below 0.
#include <climits>
#include <string>

constexpr int kCounterMax = INT_MAX;

// counter + amount held within [0, kCounterMax]; changes the counter and returns its new value.
int addToCounter(int& counter, long long amount);

// A counter's stored value; one below `lowest` (a hand-edited or damaged file) is logged and read
// as `lowest`.
int readCounter(const std::string& key, int lowest = 0);
