// A depth-first walk backwards along the nodes' incoming links, on a stack of its own: a loop or a
// long chain of links makes it as deep as it likes without touching the thread's stack. The walk
// takes the links in the same order as a recursion over them would.
#ifndef TARVO_NEAT_BACKWARD_WALK_H
#define TARVO_NEAT_BACKWARD_WALK_H

#include <cstddef>
#include <vector>

#include "neat/Link.h"
#include "neat/Node.h"

// A node whose incoming links are being walked, and the position of the next one.
struct WalkFrame {
    Node* node;
    std::size_t next;
};

// enter(node) visits a node and answers whether its incoming links are to be walked; it is called
// on start first. step(link) is called for each incoming link of an entered node, in list order,
// once every link before it has been walked to its end; it answers the node to enter next, or
// nullptr to go on with the following link.
template <typename Enter, typename Step>
void walk_backwards(Node* start, Enter enter, Step step) {
    std::vector<WalkFrame> stack;
    if (enter(start))
        stack.push_back({start, 0});
    while (!stack.empty()) {
        WalkFrame& top = stack.back();
        if (top.next == top.node->incoming.size()) {
            stack.pop_back();
            continue;
        }
        Node* source = step(top.node->incoming[top.next++]);
        if (source != nullptr && enter(source))
            stack.push_back({source, 0});
    }
}

#endif
