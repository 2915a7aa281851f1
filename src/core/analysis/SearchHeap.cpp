/*
 * Keeps the entries below the held one as a binary min-heap in two parallel arrays, moving a hole
 * through the tree and storing the travelling entry once, where the hole stops, instead of
 * swapping.
 */
#include "analysis/SearchHeap.h"

#include <algorithm>

void SearchHeap::grow()
{
    // The vectors' length is the capacity and size_ the live count, so it goes 0, 64, 128 and
    // resize keeps the entries.
    const size_t capacity = std::max<size_t>(64, 2 * dist_.size());
    dist_.resize(capacity);
    node_.resize(capacity);
}

void SearchHeap::siftUp(size_t hole, double d, int32_t v)
{
    double* __restrict dist = dist_.data();
    int32_t* __restrict node = node_.data();
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!before(d, v, dist[parent], node[parent]))
            break;
        dist[hole] = dist[parent];
        node[hole] = node[parent];
        hole = parent;
    }
    dist[hole] = d;
    node[hole] = v;
}

// Moves the root to the held entry and refills the root from the last entry.
void SearchHeap::popRoot()
{
    double* __restrict dist = dist_.data();
    int32_t* __restrict node = node_.data();
    heldDist_ = dist[0];
    heldNode_ = node[0];
    // With a single entry last is 0: the loop ends at once and the closing stores hit slot 0,
    // which size_ no longer counts.
    const size_t last = --size_;
    const double d = dist[last];
    const int32_t v = node[last];
    size_t hole = 0;
    for (;;) {
        size_t child = 2 * hole + 1;
        if (child >= last)
            break;
        if (child + 1 < last && before(dist[child + 1], node[child + 1], dist[child], node[child]))
            ++child;
        if (!before(dist[child], node[child], d, v))
            break;
        dist[hole] = dist[child];
        node[hole] = node[child];
        hole = child;
    }
    dist[hole] = d;
    node[hole] = v;
}
