#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "graph/Surface.h"

namespace floquist::graph {

// What was drawn on a canvas since its paper was cleared, in drawing order, kept as a chain of
// sealed runs and one open run. A run holds the primitives drawn between two snapshots of the
// picture history; once sealed it never changes, so every snapshot and the canvas share it
// instead of copying it, and a snapshot costs only what was drawn since the one before.
class DrawChain {
  public:
    struct Run {
        std::shared_ptr<const Run> before;  // the run drawn just before this one, or none
        std::vector<Primitive> items;
        std::size_t total = 0;  // primitives in this run and in every run before it

        Run() = default;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        // Releases a long chain run by run, not by one nested destructor per run.
        ~Run();
    };
    using Sealed = std::shared_ptr<const Run>;

    // The primitives of a chain in drawing order. A view holds the sealed runs it walks, so a
    // view of a sealed chain (a snapshot's) stays valid after the chain it came from is gone;
    // an open run is borrowed, and the view of it lasts as long as its chain, unchanged.
    class Items {
      public:
        class const_iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Primitive;
            using difference_type = std::ptrdiff_t;
            using pointer = const Primitive*;
            using reference = const Primitive&;

            const_iterator() = default;
            reference operator*() const { return (*(*runs_)[run_])[item_]; }
            pointer operator->() const { return &**this; }
            const_iterator& operator++();
            const_iterator operator++(int) {
                const_iterator old = *this;
                ++*this;
                return old;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) {
                return a.run_ == b.run_ && a.item_ == b.item_;
            }

          private:
            friend class Items;
            const_iterator(const std::vector<const std::vector<Primitive>*>* runs, std::size_t run,
                           std::size_t item = 0);
            void skipEmptyRuns();

            const std::vector<const std::vector<Primitive>*>* runs_ = nullptr;
            std::size_t run_ = 0;
            std::size_t item_ = 0;
        };

        const_iterator begin() const { return const_iterator(&runs_, 0); }
        const_iterator end() const { return const_iterator(&runs_, runs_.size()); }
        // The primitive at `index` in drawing order (end past the last), reached run by run.
        const_iterator at(std::size_t index) const;
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }

      private:
        friend class DrawChain;
        Sealed keep_;
        std::vector<const std::vector<Primitive>*> runs_;  // oldest first
        std::size_t size_ = 0;
    };

    DrawChain() = default;
    explicit DrawChain(Sealed sealed) : sealed_(std::move(sealed)) {}

    void add(Primitive p) { open_.push_back(std::move(p)); }
    // Forgets everything (the paper was cleared).
    void clear();
    // Seals the open run onto the chain and returns the whole chain; nothing is copied. With
    // nothing drawn since the last seal, the chain returned is the one returned then.
    Sealed seal();
    std::size_t size() const { return (sealed_ ? sealed_->total : 0) + open_.size(); }
    Items items() const;
    // Whether `run` is one of the sealed runs of this chain: what it held was drawn on this
    // canvas, in the same order, before whatever else the chain holds.
    bool holds(const Run* run) const;

  private:
    Sealed sealed_;
    std::vector<Primitive> open_;
};

}  // namespace floquist::graph
