// Structural walks over a network: the recurrence test, counts, depth, levels and the
// activation-reset checks. Apart from is_recurrent they serve diagnostics only.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <limits>

#include "neat/Network.h"
#include "neat/backward_walk.h"

namespace {

bool contains(const std::vector<Node*>& list, const Node* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

// Moves the frame past the recurrent links, which the recurrence test does not follow.
void skip_recurrent_links(WalkFrame& frame) {
    const std::vector<Link*>& links = frame.node->incoming;
    while (frame.next < links.size() && links[frame.next]->is_recurrent)
        ++frame.next;
}

bool has_link_left(const WalkFrame& frame) {
    return frame.next < frame.node->incoming.size();
}

// The source of the frame's next link, which must not be recurrent; the frame moves past it and
// past the recurrent links after it.
Node* take_source(WalkFrame& frame) {
    Node* source = frame.node->incoming[frame.next++]->in_node;
    skip_recurrent_links(frame);
    return source;
}

}  // namespace

// The walk keeps no visited list, so it goes round a loop until the threshold: add-link mutation
// passes the square of the node count, far too many visits for a frame of the thread's stack
// each. Its own stack holds only the nodes with a link left to follow, since a node whose last
// link is taken has nothing left to do but pass the answer on: going round a loop takes none.
bool Network::is_recurrent(Node* in, Node* out, int& count, int threshold) {
    std::vector<WalkFrame> stack;
    Node* visit = in;
    while (true) {
        // The count stops at the largest int, which is past any threshold add-link mutation
        // passes: a walk round a loop of a huge genome goes on past the threshold for every link
        // still pending.
        const bool saturated = count == std::numeric_limits<int>::max();
        if (!saturated)
            ++count;
        if (count > threshold || saturated) {
            std::cout << "returning false" << std::endl;
        } else if (visit == out) {
            return true;
        } else {
            WalkFrame visited{visit, 0};
            skip_recurrent_links(visited);
            if (has_link_left(visited)) {
                visit = take_source(visited);
                if (has_link_left(visited))
                    stack.push_back(visited);
                continue;
            }
        }
        // The visit answered false: on with the next link of the deepest node that has one.
        if (stack.empty())
            return false;
        visit = take_source(stack.back());
        if (!has_link_left(stack.back()))
            stack.pop_back();
    }
}

int Network::count_nodes() {
    int count = 0;
    std::vector<Node*> visited;
    for (Node* out : outputs) {
        if (contains(visited, out))
            continue;
        ++count;
        visited.push_back(out);
        count_nodes_from(out, count, visited);
    }
    node_count = count;
    return count;
}

// The same walk as collect_nodes_from: every node it appends is counted.
void Network::count_nodes_from(Node* node, int& count, std::vector<Node*>& visited) {
    const std::size_t before = visited.size();
    collect_nodes_from(node, visited);
    count += static_cast<int>(visited.size() - before);
}

int Network::count_links() {
    int count = 0;
    std::vector<Node*> visited;
    for (Node* out : outputs)
        count_links_from(out, count, visited);
    link_count = count;
    return count;
}

void Network::count_links_from(Node* node, int& count, std::vector<Node*>& visited) {
    walk_backwards(
        node,
        [&](Node* n) {
            if (n->type == SENSOR || contains(visited, n))
                return false;
            visited.push_back(n);
            return true;
        },
        [&](const Link* l) {
            ++count;
            return l->in_node;
        });
}

int Network::max_depth() {
    int deepest = 0;
    for (Node* out : outputs)
        deepest = std::max(deepest, out->depth(0, this));
    return deepest;
}

void Network::collect_nodes_from(Node* node, std::vector<Node*>& visited) {
    walk_backwards(
        node, [](const Node* n) { return n->type != SENSOR; },
        [&](const Link* l) -> Node* {
            if (contains(visited, l->in_node))
                return nullptr;
            visited.push_back(l->in_node);
            return l->in_node;
        });
}

namespace {

// A node on the level walk's path, with the level it gives its sources.
struct LevelFrame {
    Node* node;
    double level;
    std::size_t next;
};

}  // namespace

// The path of the deepest frame is the caller's path followed by the nodes of the frames below
// the first, so one list serves every frame.
void Network::assign_levels(Node* node, double level, std::vector<Node*>& collected,
                            std::vector<Node*>& path) {
    if (node->type == SENSOR)
        return;
    std::vector<Node*> walk_path = path;
    std::vector<LevelFrame> stack{{node, level + 1.0, 0}};
    while (!stack.empty()) {
        LevelFrame& top = stack.back();
        if (top.next == top.node->incoming.size()) {
            stack.pop_back();
            if (!stack.empty())
                walk_path.pop_back();
            continue;
        }
        const Link* l = top.node->incoming[top.next++];
        Node* source = l->in_node;
        if (l->is_recurrent || contains(walk_path, source))
            continue;
        source->levels.push_back(top.level);
        if (source->type == SENSOR)
            continue;
        if (!contains(collected, source))
            collected.push_back(source);
        const double source_level = top.level + 1.0;
        walk_path.push_back(source);
        stack.push_back({source, source_level, 0});
    }
}

void Network::reset_activations() {
    for (Node* out : outputs)
        out->reset_activation();
}

void Network::check_activations_reset() {
    std::vector<Node*> seen;
    for (Node* out : outputs) {
        if (contains(seen, out))
            continue;
        seen.push_back(out);
        out->check_reset(seen);
    }
}
