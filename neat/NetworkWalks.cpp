// Structural walks over a network: the recurrence test, counts, depth, levels and the
// activation-reset checks. Apart from is_recurrent they serve diagnostics only.
#include <algorithm>
#include <cstddef>
#include <iostream>

#include "neat/Network.h"

namespace {

bool contains(const std::vector<Node*>& list, const Node* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

}  // namespace

bool Network::is_recurrent(Node* in, Node* out, int& count, int threshold) {
    ++count;
    if (count > threshold) {
        std::cout << "returning false" << std::endl;
        return false;
    }
    if (in == out)
        return true;
    for (const Link* l : in->incoming) {
        if (!l->is_recurrent && is_recurrent(l->in_node, out, count, threshold))
            return true;
    }
    return false;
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
    if (node->type == SENSOR || contains(visited, node))
        return;
    visited.push_back(node);
    for (const Link* l : node->incoming) {
        ++count;
        count_links_from(l->in_node, count, visited);
    }
}

int Network::max_depth() {
    int deepest = 0;
    for (Node* out : outputs)
        deepest = std::max(deepest, out->depth(0, this));
    return deepest;
}

void Network::collect_nodes_from(Node* node, std::vector<Node*>& visited) {
    if (node->type == SENSOR)
        return;
    for (const Link* l : node->incoming) {
        Node* source = l->in_node;
        if (contains(visited, source))
            continue;
        visited.push_back(source);
        collect_nodes_from(source, visited);
    }
}

void Network::assign_levels(Node* node, double level, std::vector<Node*>& collected,
                            std::vector<Node*>& path) {
    level += 1.0;
    if (node->type == SENSOR)
        return;
    for (const Link* l : node->incoming) {
        Node* source = l->in_node;
        if (l->is_recurrent || contains(path, source))
            continue;
        std::vector<Node*> new_path = path;
        new_path.push_back(source);
        source->levels.push_back(level);
        if (!contains(collected, source) && source->type != SENSOR)
            collected.push_back(source);
        assign_levels(source, level, collected, new_path);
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
