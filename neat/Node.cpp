/*
 * Implements the node: its constructors, the `node` entry it reads and writes, sensor loading, and
 * the walks back over incoming links that reset activations, check resets and measure depth. The
 * reset and check walks run through walk_backwards with two callbacks: the first acts on each node
 * entered and answers whether its links are followed (neurons only), and the second picks which
 * sources to enter. depth instead recurses, with a thread-local memo that lasts for one outermost
 * call. A node owns its incoming links, while outgoing lists hold the same links owned at the
 * other end.
 */
#include "neat/Node.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <utility>

#include "neat/Link.h"
#include "neat/backward_walk.h"
#include "neat/debug_pause.h"

// Placement defaults to HIDDEN.
Node::Node(int type, int id) : Node(type, id, HIDDEN) {}

Node::Node(int type, int id, int placement) : type(type), node_id(id), placement(placement) {}

// Copies no links, activation state or trait parameters, and takes the trait given rather than
// node's.
Node::Node(const Node* node, Trait* trait)
    : trait(trait), type(node->type), node_id(node->node_id), placement(node->placement) {}

Node::~Node() {
    // Only incoming links are deleted, because each link also sits on its source's outgoing list,
    // and deleting both lists would free it twice.
    for (Link* l : incoming)
        delete l;
}

Node* Node::read(std::istream& in, const std::vector<Trait*>& traits) {
    int id = 0, trait_id = 0, node_type = 0, node_placement = 0;
    in >> id >> trait_id >> node_type >> node_placement;
    if (!in)
        return nullptr;
    Trait* trait = find_trait(traits, trait_id);
    // A trait id of 0 means no trait, so a missing trait is an error only for a nonzero id.
    if (trait_id != 0 && trait == nullptr) {
        std::cout << "ERROR: node " << id << " names trait " << trait_id
                  << ", which was not read before it; the node is left out" << std::endl;
        return nullptr;
    }
    Node* node = new Node(node_type, id, node_placement);
    node->trait = trait;
    return node;
}

bool Node::load_value(double value) {
    if (type != SENSOR)
        return false;
    // The history shifts by one per load: loading 0.3 and then 0.7 from a fresh state leaves
    // activation 0.7, last_activation 0.3 and count 2, so delayed_active_output gives 0.3.
    last_activation2 = last_activation;
    last_activation = activation;
    ++activation_count;
    activation = value;
    return true;
}

namespace {

void clear_activation(Node& node) {
    // A neuron that never fired is left as it is, and its count of 0 is also what keeps
    // reset_activation from entering it.
    if (node.type == SENSOR || node.activation_count > 0) {
        node.activation_count = 0;
        node.activation = 0.0;
        node.last_activation = 0.0;
        node.last_activation2 = 0.0;
    }
}

// The four lines of a node's state, each one again for a value above 0 with a pause after it.
void report_leftovers(Node& node) {
    const char* const texts[] = {" has activation count ", " has activation  ",
                                 " has last_activation  ", " has last_activation2  "};
    const double values[] = {static_cast<double>(node.activation_count), node.activation,
                             node.last_activation, node.last_activation2};
    const char* first_prefix = (node.type == SENSOR) ? "sALERT: " : "ALERT: ";
    auto print_line = [&](const char* prefix, int i) {
        std::cout << prefix << node << texts[i];
        // The count is printed as an int rather than through the double array.
        if (i == 0) {
            std::cout << node.activation_count;
        } else {
            std::cout << values[i];
        }
        std::cout << std::endl;
    };
    for (int i = 0; i < 4; ++i)
        print_line(first_prefix, i);
    // The second pass repeats only positive values, each followed by a pause, so negative
    // leftovers are printed once.
    for (int i = 0; i < 4; ++i) {
        if (values[i] > 0.0) {
            print_line("ALERT: ", i);
            debug_pause();
        }
    }
}

}  // namespace

void Node::reset_activation() {
    // A reset node has count 0 and is not entered again, so loops end.
    walk_backwards(
        this,
        [](Node* n) {
            clear_activation(*n);
            return n->type != SENSOR;
        },
        [](const Link* l) { return l->in_node->activation_count > 0 ? l->in_node : nullptr; });
}

// seen is shared with the caller, so a node reachable from several outputs is reported once per
// check.
void Node::check_reset(std::vector<Node*>& seen) {
    walk_backwards(
        this,
        [](Node* n) {
            report_leftovers(*n);
            return n->type != SENSOR;
        },
        [&](const Link* l) -> Node* {
            Node* source = l->in_node;
            if (std::find(seen.begin(), seen.end(), source) != seen.end())
                return nullptr;
            seen.push_back(source);
            return source;
        });
}

namespace {

// Answers of the walk in progress on this thread, by node and depth. The answer depends on nothing
// else, and without them a node on two loops makes the walk visit 2^100 chains.
struct DepthWalk {
    int active = 0;
    std::map<std::pair<const Node*, int>, int> known;
};
thread_local DepthWalk depth_walk;

}  // namespace

// Unlike the other walks this one recurses: it gives up beyond depth 100, so that from depth 0,
// where max_depth starts it, it is at most 102 calls deep.
int Node::depth(int d, Network* network) {
    DepthWalk& walk = depth_walk;
    // The key includes d because the answer includes it: a sensor reached at depth 3 answers 3.
    const std::pair<const Node*, int> key(this, d);
    const auto found = walk.known.find(key);
    if (found != walk.known.end())
        return found->second;
    int deepest = d;
    if (d > 100) {
        std::cout << "** DEPTH NOT DETERMINED FOR NETWORK WITH LOOP" << std::endl;
        deepest = 10;
    } else if (type != SENSOR) {
        ++walk.active;
        for (Link* l : incoming) {
            // Each source is asked at d + 1, so a neuron with no incoming links answers d.
            deepest = std::max(deepest, l->in_node->depth(d + 1, network));
        }
        --walk.active;
    }
    walk.known.emplace(key, deepest);
    // active counts the open calls that went through a neuron, so the memo is dropped as soon as
    // the outermost call returns.
    if (walk.active == 0)
        walk.known.clear();
    return deepest;
}

void Node::copy_trait_params(const Trait* from) {
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i) {
        trait_params[i] = from ? from->params[i] : 0.0;
    }
}

void Node::add_incoming(Node* feed, double weight, bool recurrent) {
    // The link is owned through this node's incoming list, and feed only refers to it.
    Link* l = new Link(weight, feed, this, recurrent);
    incoming.push_back(l);
    feed->outgoing.push_back(l);
}

void Node::add_incoming(Node* feed, double weight) {
    add_incoming(feed, weight, false);
}

void Node::write(std::ostream& out) const {
    out << "node " << node_id << " " << (trait ? trait->trait_id : 0) << " " << type << " "
        << placement << "\n";
}

Node* find_node(const std::vector<Node*>& nodes, int id) {
    for (Node* n : nodes) {
        if (n->node_id == id)
            return n;
    }
    return nullptr;
}

std::ostream& operator<<(std::ostream& os, const Node& node) {
    // Any other type prints nothing.
    if (node.type == SENSOR || node.type == NEURON) {
        std::cout << (node.type == SENSOR ? "(S" : "(N") << node.node_id << ", step "
                  << node.activation_count << ":" << node.activation << ")";
    }
    return os;
}

std::ostream& operator<<(std::ostream& os, const Node* node) {
    return os << *node;
}
