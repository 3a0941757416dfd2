// A generated dense song for the benchmark: about three minutes, ~8300 notes on eleven channels (ten melodic,
// one drum) with drums, tempo changes and program changes.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> makeDenseSong();
