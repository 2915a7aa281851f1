#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The shortest-path search's priority queue of (distance, node) entries, smallest distance
// first and the lowest node index on ties, with lazy deletion: an improvement pushes a second
// entry for its node and the search skips the older one once the node is settled.
//
// The smallest entry is held apart from the binary heap, so a node that improves a single
// neighbour, as along a chain, hands it straight to the next pop. The heap keeps its storage
// across clear(), so one queue serves search after search without allocating.
class SearchHeap
{
public:
    void clear()
    {
        held_ = false;
        size_ = 0;
    }
    bool empty() const { return !held_; }

    void push(double d, int32_t v)
    {
        if (!held_) {
            held_ = true;
            heldDist_ = d;
            heldNode_ = v;
            return;
        }
        if (before(d, v, heldDist_, heldNode_)) {
            std::swap(d, heldDist_);
            std::swap(v, heldNode_);
        }
        if (size_ == dist_.size())
            grow();
        siftUp(size_++, d, v);
    }

    // The smallest entry, removed. Only when !empty().
    void pop(double& d, int32_t& v)
    {
        d = heldDist_;
        v = heldNode_;
        held_ = size_ > 0;
        if (held_)
            popRoot();
    }

    static bool before(double da, int32_t a, double db, int32_t b)
    {
        return da < db || (da == db && a < b);
    }

private:
    void grow();
    void siftUp(size_t hole, double d, int32_t v);
    void popRoot();

    bool held_ = false;
    double heldDist_ = 0.0;
    int32_t heldNode_ = 0;
    // Parallel arrays, not padded structs: an entry read right after its write is forwarded.
    std::vector<double> dist_;
    std::vector<int32_t> node_;
    size_t size_ = 0;
};
