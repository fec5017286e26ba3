// Two ways of one 32-bit row operation (plain and vector) held to the same
// bytes on rows of every length up to a few vectors, at every address
// offset within a pixel, with random bytes around the row that neither may
// change.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kit {

using RowOperation = void (*)(const std::uint8_t* source, std::uint8_t* destination,
                              std::int32_t width);

inline void ExpectRowWaysAgree(RowOperation plainWay, RowOperation vectorWay, unsigned seed) {
  std::mt19937 random(seed);
  for (std::int32_t width = 0; width <= 19; ++width) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      std::vector<std::uint8_t> source(shift + static_cast<std::size_t>(width) * 4 + 8);
      std::vector<std::uint8_t> plain(source.size());
      for (std::uint8_t& b : source) b = static_cast<std::uint8_t>(random());
      for (std::uint8_t& b : plain) b = static_cast<std::uint8_t>(random());
      std::vector<std::uint8_t> vector = plain;
      plainWay(source.data() + shift, plain.data() + shift, width);
      vectorWay(source.data() + shift, vector.data() + shift, width);
      ASSERT_EQ(vector, plain) << "width " << width << " shift " << shift;
    }
  }
}

}  // namespace kit
