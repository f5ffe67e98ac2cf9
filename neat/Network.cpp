/*
 * Owns a network's nodes and runs them. Nodes and links made by build_phenotype sit in one raw
 * block each, while those added later sit on the heap; holds_in_block tells them apart, so
 * destroy_nodes can end each one the right way before it frees the blocks. Sensor values are
 * loaded first, and then activate fires every node at once in each pass until every output has
 * fired.
 */
#include "neat/Network.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <new>
#include <type_traits>
#include <utility>

#include "common/BuildConfig.h"

Network::Network(std::vector<Node*> inputs, std::vector<Node*> outputs,
                 std::vector<Node*> all_nodes, int id)
    : all_nodes(std::move(all_nodes)),
      inputs(std::move(inputs)),
      outputs(std::move(outputs)),
      net_id(id) {}

Network::~Network() {
    destroy_nodes();
}

void Network::load_sensor_values(const double* values) {
    for (Node* n : inputs) {
        if (n->type == SENSOR)
            n->load_value(*values++);
    }
}

// At most 19 passes complete, because the 20th increment returns false before any work is done. A
// network whose outputs never fire therefore reports failure instead of looping.
bool Network::activate() {
    int passes = 0;
    bool one_pass_made = false;
    while (has_inactive_output() || !one_pass_made) {
        if (++passes >= 20)
            return false;

        // Sums first, from the activations of the previous pass, so that all nodes fire together.
        for (Node* n : all_nodes) {
            if (n->type == SENSOR)
                continue;
            // The sum and the active flag are reset on each pass, so sums never build up across
            // passes. A node counts as active only when some source is active or is a sensor.
            n->active_sum = 0.0;
            n->is_active = false;
            for (const Link* l : n->incoming) {
                const Node* source = l->in_node;
                // A time-delayed source adds its earlier value but never marks the node active.
                if (l->is_time_delayed) {
                    n->active_sum += l->weight * source->delayed_active_output();
                } else {
                    n->active_sum += l->weight * source->active_output();
                    if (source->is_active || source->type == SENSOR)
                        n->is_active = true;
                }
            }
        }

        for (Node* n : all_nodes) {
            if (n->type == SENSOR || !n->is_active)
                continue;
            n->last_activation2 = n->last_activation;
            n->last_activation = n->activation;
            if (n->function_type == BIPOLAR_SIGMOID) {
                // A node of any other function type still shifts its history and counts as fired,
                // but its activation stays as it was.
                n->activation = build::neat_node_activation(n->active_sum);
            }
            ++n->activation_count;
        }
        one_pass_made = true;
    }
    return true;
}

void Network::clear_activation_state() {
    for (Node* n : all_nodes) {
        n->activation_count = 0;
        n->activation = 0.0;
        n->last_activation = 0.0;
        n->last_activation2 = 0.0;
        n->active_sum = 0.0;
        n->is_active = false;
    }
}

bool Network::has_inactive_output() const {
    for (const Node* n : outputs) {
        if (n->activation_count == 0)
            return true;
    }
    return false;
}

void Network::add_input(Node* node) {
    inputs.push_back(node);
}

void Network::add_output(Node* node) {
    outputs.push_back(node);
}

void Network::set_name(const char* new_name) {
    has_name = new_name != nullptr;
    name = has_name ? new_name : "";
}

// std::less gives a total order even for pointers outside the block. With node_block_count 3, only
// the addresses node_block through node_block+2 answer true.
bool Network::holds_in_block(const Node* node) const {
    const std::less<const Node*> before;
    return node_block != nullptr && !before(node, node_block) &&
           before(node, node_block + node_block_count);
}

bool Network::holds_in_block(const Link* link) const {
    const std::less<const Link*> before;
    return link_block != nullptr && !before(link, link_block) &&
           before(link, link_block + link_block_count);
}

static_assert(std::is_trivially_destructible<Link>::value,
              "block links are not destroyed one by one");

void Network::destroy_nodes() {
    for (Node* n : all_nodes) {
        // The block's links need no destructor and go with the block; any other is the node's.
        if (link_block != nullptr) {
            // The block's links are taken out of incoming before the node ends, so only heap links
            // remain in the list when the node is destroyed or deleted.
            n->incoming.erase(std::remove_if(n->incoming.begin(), n->incoming.end(),
                                             [this](const Link* l) { return holds_in_block(l); }),
                              n->incoming.end());
        }
        if (holds_in_block(n)) {
            // Block nodes were made with placement new, so they get only their destructor here,
            // and their memory goes with the block below.
            n->~Node();
        } else {
            delete n;
        }
    }
    all_nodes.clear();
    inputs.clear();
    outputs.clear();
    ::operator delete(node_block);
    // The null pointers and zero counts make holds_in_block answer false afterwards, so a second
    // call, such as the one from the destructor, frees nothing twice.
    node_block = nullptr;
    node_block_count = 0;
    ::operator delete(link_block);
    link_block = nullptr;
    link_block_count = 0;
}

void Network::print_nodes(const char* what, const char* item) const {
    if (has_name) {
        std::cout << "Network " << name << " with id " << net_id << " " << what << ": (";
    } else {
        std::cout << "Network id " << net_id << " " << what << ": (";
    }
    // Only the first letter of what is checked: "o" prints outputs, and anything else prints
    // inputs.
    const std::vector<Node*>& list = (what[0] == 'o') ? outputs : inputs;
    int k = 1;
    for (const Node* n : list)
        std::cout << "[" << item << " #" << k++ << ": " << n << "] ";
    std::cout << ")" << std::endl;
}

void Network::print_outputs() const {
    print_nodes("outputs", "Output");
}

void Network::print_inputs() const {
    print_nodes("inputs", "Input");
}

std::ostream& operator<<(std::ostream& os, const Network& network) {
    network.print_outputs();
    return os;
}

#ifdef TARVO_LAYERED_BUILD
void Network::start_input_cursor() {
    // An empty input list leaves the cursor at NO_CURSOR, so the first load is refused.
    input_cursor = inputs.empty() ? NO_CURSOR : 0;
}

bool Network::load_input_at_cursor(double value) {
    if (input_cursor == NO_CURSOR || input_cursor >= inputs.size())
        return false;
    inputs[input_cursor]->load_value(value);
    ++input_cursor;
    // With two inputs, the first load returns true, the second loads and returns false, and a
    // third is refused without loading.
    return input_cursor < inputs.size();
}
#endif
