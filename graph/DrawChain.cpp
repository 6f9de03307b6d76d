/*
 * Builds and walks the chain declared in DrawChain.h. seal moves the open run into a new shared
 * Run that points back at the previous chain, and items lists the runs oldest first with the open
 * run last. An iterator at the end of the view has run_ equal to the run count and item_ at 0.
 */
#include "graph/DrawChain.h"

#include <algorithm>

namespace floquist::graph {

DrawChain::Items::const_iterator::const_iterator(
    const std::vector<const std::vector<Primitive>*>* runs, std::size_t run, std::size_t item)
    : runs_(runs), run_(run), item_(item) {
    // Skipping here keeps a new iterator from resting on an empty run, so begin() of an empty view
    // equals end().
    skipEmptyRuns();
}

void DrawChain::Items::const_iterator::skipEmptyRuns() {
    while (run_ < runs_->size() && item_ >= (*runs_)[run_]->size()) {
        ++run_;
        item_ = 0;
    }
}

DrawChain::Items::const_iterator& DrawChain::Items::const_iterator::operator++() {
    ++item_;
    skipEmptyRuns();
    return *this;
}

DrawChain::Items::const_iterator DrawChain::Items::at(std::size_t index) const {
    std::size_t run = 0;
    while (run < runs_.size() && index >= runs_[run]->size()) {
        index -= runs_[run]->size();
        ++run;
    }
    // Past the last primitive, item is reset to 0 so the result compares equal to end().
    return const_iterator(&runs_, run, run < runs_.size() ? index : 0);
}

DrawChain::Run::~Run() {
    Sealed next = std::move(before);
    // Only runs this destructor owns alone are unlinked. A run still shared with a snapshot ends
    // the loop and stays alive. Taking each `before` out first leaves it empty when that run is
    // destroyed, so no destructor recurses.
    while (next && next.use_count() == 1) {
        // The last owner of the run before: take its predecessor before it goes.
        Sealed earlier = std::move(const_cast<Run&>(*next).before);
        next = std::move(earlier);
    }
}

void DrawChain::clear() {
    sealed_.reset();
    open_.clear();
    open_.shrink_to_fit();
}

DrawChain::Sealed DrawChain::seal() {
    if (!open_.empty()) {
        auto run = std::make_shared<Run>();
        // total is size() before the move: the sealed count plus the open primitives.
        run->total = size();
        run->before = std::move(sealed_);
        run->items = std::move(open_);
        run->items.shrink_to_fit();
        open_ = {};
        sealed_ = std::move(run);
    }
    return sealed_;
}

bool DrawChain::holds(const Run* run) const {
    if (run == nullptr) {
        return false;
    }
    // Totals shrink walking back, so once r->total falls below run->total the run cannot lie
    // further back and the walk stops.
    for (const Run* r = sealed_.get(); r != nullptr && r->total >= run->total; r = r->before.get()) {
        if (r == run) {
            return true;
        }
    }
    return false;
}

DrawChain::Items DrawChain::items() const {
    Items view;
    view.keep_ = sealed_;
    view.size_ = size();
    for (const Run* run = sealed_.get(); run != nullptr; run = run->before.get()) {
        view.runs_.push_back(&run->items);
    }
    // The runs were gathered newest first by following `before`, so the list is reversed into
    // drawing order.
    std::reverse(view.runs_.begin(), view.runs_.end());
    if (!open_.empty()) {
        view.runs_.push_back(&open_);
    }
    return view;
}

}  // namespace floquist::graph
