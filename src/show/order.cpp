#include "show/order.h"

#include <algorithm>
#include <cstddef>
#include <utility>

void KeySort(std::vector<std::int32_t>& keys, std::vector<std::int32_t>& units, std::int32_t count) {
    if (count <= 1) return;
    const std::size_t u = std::min({static_cast<std::size_t>(count), keys.size(), units.size()});
    if (u <= 1) return;
    // The pass-by-pass exchange sort swaps only strictly greater neighbours, so its result is
    // the stable ascending order by key; a stable merge sort gives the same in O(n log n).
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs(u);
    for (std::size_t i = 0; i < u; ++i) pairs[i] = {keys[i], units[i]};
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < u; ++i) {
        keys[i] = pairs[i].first;
        units[i] = pairs[i].second;
    }
}

void MakeOrder(std::int32_t n, std::vector<std::int32_t>& order, bool title, const KeySource& keys) {
    if (n <= 0) {
        order.clear();
        return;
    }
    order.resize(static_cast<std::size_t>(n));
    std::vector<std::int32_t> k(static_cast<std::size_t>(n));
    std::vector<std::int32_t> u(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        u[i] = i;
        k[i] = keys();  // all n keys, also the one the title leaves out
    }
    const std::int32_t m = title ? n - 1 : n;
    KeySort(k, u, m);
    if (title) {
        order[0] = 0;
        for (std::int32_t j = 0; j < m; ++j) order[j + 1] = u[j] + 1;
    } else {
        for (std::int32_t j = 0; j < n; ++j) order[j] = u[j];
    }
}

void MakePairOrder(std::int32_t n, std::vector<std::int32_t>& order, bool title, const KeySource& keys) {
    if (n <= 0) {
        order.clear();
        return;
    }
    order.resize(static_cast<std::size_t>(n));
    const std::int32_t first = title ? 1 : 0;  // index of the first question
    // With the precondition (n odd with title, even without) this is n div 2.
    const std::int32_t p = (n - first) / 2;
    std::vector<std::int32_t> k(static_cast<std::size_t>(n));
    std::vector<std::int32_t> u(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < p; ++i) {
        u[i] = i;
        k[i] = keys();
    }
    KeySort(k, u, p);
    if (title) order[0] = 0;
    for (std::int32_t l = 0; l < p; ++l) {
        const std::int32_t q = u[l];
        order[first + 2 * l] = first + 2 * q;          // question
        order[first + 2 * l + 1] = first + 2 * q + 1;  // answer
    }
    // Outside the precondition one picture is left over: it stays last, so the order is
    // still a permutation of 0..n-1 and never points outside the list.
    if (first + 2 * p < n) order[n - 1] = n - 1;
}
