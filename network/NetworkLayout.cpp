/*
 * Reads the nodes and pipes tables into a picture of distinct named nodes and the pipes between
 * them, then gives every node a position. pictureOf keeps the first row of each trimmed name and
 * links each pipe whose two ends name different kept nodes. It also collects each node's x and y
 * cells. layoutPositions then either keeps those cells or grows a breadth-first spanning forest
 * from the first source and places it depth-first: leaves are stacked downward and each parent is
 * centred over its children. Node indices in the result are positions in picture.nodes, while each
 * node's row field keeps its table row.
 */
#include "network/NetworkLayout.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/NumberFormat.h"
#include "core/PlainText.h"

namespace floquist::network {

namespace {

// The spanning tree of a breadth-first search from `root`: each node's children in the
// order of the links; -1 parents mark the roots.
struct SpanningForest {
    std::vector<std::vector<int>> children;
    std::vector<int> roots;
};

// Builds an undirected adjacency list and drops any link with an end out of range or with both
// ends the same. A duplicated link adds a repeated neighbour but never a second child, because
// seen[] stops it. The requested root grows first when it is in range, and every node still unseen
// then starts a new tree, in index order. Example: count 4, root 2, links (2,0),(0,1) give roots 2
// then 3, children[2]={0} and children[0]={1}.
SpanningForest spanningForest(int count, int root, const std::vector<std::pair<int, int>>& links) {
    std::vector<std::vector<int>> neighbours(count);
    for (const auto& [a, b] : links) {
        if (a >= 0 && b >= 0 && a < count && b < count && a != b) {
            neighbours[a].push_back(b);
            neighbours[b].push_back(a);
        }
    }
    SpanningForest forest;
    forest.children.resize(count);
    // A node is marked when it is queued, not when it is visited, so a node reachable along two
    // links gets exactly one parent: the first node whose neighbour list reaches it.
    std::vector<char> seen(count, 0);
    std::vector<int> queue;
    queue.reserve(count);
    const auto grow = [&](int start) {
        forest.roots.push_back(start);
        seen[start] = 1;
        queue.clear();
        queue.push_back(start);
        // Indexing by head instead of popping keeps the queue a plain vector; it grows while the
        // loop runs, so the bound is re-read on every pass.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int v = queue[head];
            for (int w : neighbours[v]) {
                if (!seen[w]) {
                    seen[w] = 1;
                    forest.children[v].push_back(w);
                    queue.push_back(w);
                }
            }
        }
    };
    // A root of -1, meaning no source, skips this, and the first tree then starts at node 0.
    if (root >= 0 && root < count) {
        grow(root);
    }
    for (int v = 0; v < count; ++v) {
        if (!seen[v]) {
            grow(v);
        }
    }
    return forest;
}

// A row shorter than the column gives no value; parseNumber decides which texts count as numbers.
std::optional<double> positionCell(const CellRow& row, int column) {
    if (column >= static_cast<int>(row.size())) {
        return std::nullopt;
    }
    return parseNumber(row[column]);
}

std::string trimmedText(const CellRow& row, int column) {
    if (column >= static_cast<int>(row.size())) {
        return {};
    }
    return std::string(trimmed(row[column]));
}

// An unknown or empty kind name falls back to a junction, so every named row still yields a node.
NodeKind kindOf(const std::string& text) {
    return nodeKindNamed(lowered(text)).value_or(NodeKind::Junction);
}

}  // namespace

// The given positions are kept only when all are present; one missing position re-places every
// node, including those that had one. An empty list counts as all present and yields an empty
// result.
std::vector<LayoutPoint> layoutPositions(const std::vector<std::optional<LayoutPoint>>& given,
                                         int root,
                                         const std::vector<std::pair<int, int>>& links) {
    const int count = static_cast<int>(given.size());
    std::vector<LayoutPoint> places(count);
    if (std::all_of(given.begin(), given.end(), [](const auto& p) { return p.has_value(); })) {
        for (int v = 0; v < count; ++v) {
            places[v] = *given[v];
        }
        return places;
    }
    const SpanningForest forest = spanningForest(count, root, links);

    // Depth-first order of the forest, without recursion (a long main is a deep tree).
    std::vector<int> order;
    // Steps from the node's tree root, set on each child as it is pushed after its parent's depth
    // is fixed.
    std::vector<int> depth(count, 0);
    order.reserve(count);
    std::vector<int> stack;
    // Children are pushed in reverse so the first child pops first, which makes order a preorder
    // that visits children in link order.
    for (int r : forest.roots) {
        stack.push_back(r);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            order.push_back(v);
            const auto& kids = forest.children[v];
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                depth[*it] = depth[v] + 1;
                stack.push_back(*it);
            }
        }
    }
    // Leaves take the next place down in that order; a node stands centred over its first
    // and last child.
    double nextSlot = 0;
    // x is depth times the step. Only leaves get y here, in preorder, so each subtree's leaves
    // take consecutive slots; a childless root counts as a leaf. Example with step 10: root A with
    // leaf children B and C gives B a y of 0 and C a y of -10.
    for (int v : order) {
        places[v].x = depth[v] * kLayoutStep;
        if (forest.children[v].empty()) {
            places[v].y = -nextSlot * kLayoutStep;  // y grows upward; the layout reads downward
            nextSlot += 1;
        }
    }
    // Walking the preorder backwards reaches every child before its parent, so children's y values
    // are final when the parent is centred. In the example, A gets (0 + -10) / 2 = -5, at x 0.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto& kids = forest.children[*it];
        if (!kids.empty()) {
            places[*it].y = (places[kids.front()].y + places[kids.back()].y) / 2;
        }
    }
    return places;
}

// Skipping blank and repeated names keeps index one-to-one with picture.nodes, and given stays
// parallel to it, one entry per kept node.
NetworkPicture pictureOf(const CellTable& nodes, const CellTable& pipes) {
    NetworkPicture picture;
    std::unordered_map<std::string, int> index;
    index.reserve(nodes.size());
    std::vector<std::optional<LayoutPoint>> given;
    int source = -1;
    for (int row = 0; row < static_cast<int>(nodes.size()); ++row) {
        std::string name = trimmedText(nodes[row], NodeCol::Name);
        if (name.empty() || index.count(name) != 0) {
            continue;
        }
        const int v = static_cast<int>(picture.nodes.size());
        index.emplace(name, v);
        PictureNode node{std::move(name), 0, 0,
                         kindOf(trimmedText(nodes[row], NodeCol::Kind)), row};
        // The first source node in table order roots the layout; source stays -1 when there is
        // none.
        if (node.kind == NodeKind::Source && source < 0) {
            source = v;
        }
        const std::optional<double> x = positionCell(nodes[row], NodeCol::X);
        const std::optional<double> y = positionCell(nodes[row], NodeCol::Y);
        // A node counts as placed only when both its x and its y cells parse.
        given.push_back(x && y ? std::optional<LayoutPoint>(LayoutPoint{*x, *y}) : std::nullopt);
        picture.nodes.push_back(std::move(node));
    }
    std::vector<std::pair<int, int>> links;
    links.reserve(pipes.size());
    for (int row = 0; row < static_cast<int>(pipes.size()); ++row) {
        const auto from = index.find(trimmedText(pipes[row], PipeCol::From));
        const auto to = index.find(trimmedText(pipes[row], PipeCol::To));
        // A pipe naming an unknown node, or with both ends on one node, is left out; a kept pipe
        // records its table row.
        if (from == index.end() || to == index.end() || from->second == to->second) {
            continue;
        }
        picture.pipes.push_back(
            {trimmedText(pipes[row], PipeCol::Name), from->second, to->second, row});
        links.emplace_back(from->second, to->second);
    }
    // Matches layoutPositions' own test: true when any position is missing, and false for an empty
    // table.
    picture.laidOut =
        std::any_of(given.begin(), given.end(), [](const auto& p) { return !p.has_value(); });
    const std::vector<LayoutPoint> places = layoutPositions(given, source, links);
    for (std::size_t v = 0; v < places.size(); ++v) {
        picture.nodes[v].x = places[v].x;
        picture.nodes[v].y = places[v].y;
    }
    return picture;
}

}  // namespace floquist::network
