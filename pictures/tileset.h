// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace wb {

// The tiles of a rectangle: tile columns left to right and rows top to
// bottom, inclusive. The default box holds no tile.
struct TileBox {
    int left = 0, right = -1;
    int top = 0, bottom = -1;

    static TileBox of(int left, int top, int right, int bottom) { return {left, right, top, bottom}; }
};

// A set of tiles: a few words per row of tiles, so that marking or testing
// the few tiles under a short line costs a mask per row instead of a bit per
// tile.
template <int Columns, int Rows>
class TileSet {
    static constexpr int Words = (Columns + 63) / 64;
    using Row = std::array<std::uint64_t, Words>;

public:
    bool test(int row, int column) const { return (rows_[row][column >> 6] >> (column & 63)) & 1u; }
    void reset() { rows_.fill(Row{}); }
    void fill() {
        Row all;
        all.fill(~std::uint64_t{0});
        rows_.fill(all);
    }
    bool none() const {
        for (const Row& row : rows_)
            for (const std::uint64_t word : row)
                if (word) return false;
        return true;
    }

    void add(const TileBox& box) {
        forEachWord(box, [&](int row, int word, std::uint64_t mask) {
            rows_[row][word] |= mask;
            return true;
        });
    }
    bool intersects(const TileBox& box) const {
        return !forEachWord(
            box, [&](int row, int word, std::uint64_t mask) { return !(rows_[row][word] & mask); });
    }
    // True for an empty box too.
    bool covers(const TileBox& box) const {
        return forEachWord(
            box, [&](int row, int word, std::uint64_t mask) { return (rows_[row][word] & mask) == mask; });
    }

    TileSet& operator|=(const TileSet& other) {
        for (int row = 0; row < Rows; ++row)
            for (int word = 0; word < Words; ++word)
                rows_[row][word] |= other.rows_[row][word];
        return *this;
    }

private:
    // Calls visit(row, word, mask) for the box's words while it returns true;
    // false if it stopped.
    template <class Visit>
    static bool forEachWord(const TileBox& box, Visit&& visit) {
        if (box.left > box.right) return true;
        const int first = box.left >> 6, last = box.right >> 6;
        for (int word = first; word <= last; ++word) {
            std::uint64_t mask = ~std::uint64_t{0};
            if (word == first) mask &= mask << (box.left & 63);
            if (word == last && (box.right & 63) != 63)
                mask &= (std::uint64_t{1} << ((box.right & 63) + 1)) - 1;
            for (int row = box.top; row <= box.bottom; ++row)
                if (!visit(row, word, mask)) return false;
        }
        return true;
    }

    std::array<Row, Rows> rows_{};
};

} // namespace wb
