// One neuron or sensor. The same record is a node gene of a genome (with empty link lists; the
// genome's connections live in its genes) and a node of a network, where it owns its incoming links
// and carries the activation state.
#ifndef TARVO_NEAT_NODE_H
#define TARVO_NEAT_NODE_H

#include <iosfwd>
#include <vector>

#include "neat/Trait.h"

class Link;
class Network;

enum NodeType { NEURON = 0, SENSOR = 1 };
enum NodePlacement { HIDDEN = 0, INPUT = 1, OUTPUT = 2, BIAS = 3 };
enum FunctionType { BIPOLAR_SIGMOID = 0 };

class Node {
  public:
    // How often the node has fired or been loaded.
    int activation_count = 0;
    double last_activation = 0.0;   // the activation before the current one
    double last_activation2 = 0.0;  // the activation before last_activation
    Trait* trait = nullptr;         // not owned
    // On a genome's node: its copy in the network last built from the genome.
    Node* phenotype_node = nullptr;
    // On a genome's node: its copy in the genome last duplicated from it.
    Node* duplicate_node = nullptr;
    int function_type = BIPOLAR_SIGMOID;
    int type = NEURON;  // NodeType
    double active_sum = 0.0;
    double activation = 0.0;
    // Some input of the current pass came from an active node or a sensor.
    bool is_active = false;
    // Filled only by copy_trait_params.
    double trait_params[NUM_TRAIT_PARAMS] = {};
    std::vector<Link*> incoming;  // owned
    std::vector<Link*> outgoing;  // not owned: they sit on the incoming lists of other nodes
    std::vector<double> levels;   // collected by Network::assign_levels
    int node_id = 0;
    int placement = HIDDEN;  // NodePlacement

    Node(int type, int id);
    Node(int type, int id, int placement);
    // A copy of node's type, id and placement with the given trait (duplication and mating).
    Node(const Node* node, Trait* trait);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Reads the words of a `node` entry after its keyword and resolves its trait against those read
    // so far. Answers nullptr when the stream cannot supply the words (the caller, which knows the
    // stream, reports that), and after an "ERROR: " line when the entry names a trait that is not
    // there.
    static Node* read(std::istream& in, const std::vector<Trait*>& traits);

    int get_type() const { return type; }
    int set_type(int new_type) { return type = new_type; }

    // Sensors take the value as their new activation and answer true; neurons ignore it.
    bool load_value(double value);
    // The activation once the node has fired, else 0.
    double active_output() const { return activation_count > 0 ? activation : 0.0; }
    // The previous activation once the node has fired twice, else 0.
    double delayed_active_output() const { return activation_count > 1 ? last_activation : 0.0; }

    // Clears the activation state of this node and of every source that has fired, and of theirs.
    void reset_activation();
    // Debug check after a reset: reports leftover values, pausing on each, and walks the sources
    // not yet in seen.
    void check_reset(std::vector<Node*>& seen);
    // Length of the longest chain back to a sensor, counted from d; gives up beyond depth 100.
    int depth(int d, Network* network);

    // Copies the trait's parameters, or zeros for no trait.
    void copy_trait_params(const Trait* trait);

    // A link from feed to this node, with no trait: appended to incoming here and outgoing there.
    void add_incoming(Node* feed, double weight, bool recurrent);
    void add_incoming(Node* feed, double weight);

    // Writes the `node` entry, one line.
    void write(std::ostream& out) const;
};

// The first node with that id, or nullptr.
Node* find_node(const std::vector<Node*>& nodes, int id);

// Debug prints, "(S3, step 2:0.5)" without an end of line. They write to the standard output stream
// whatever stream is given, and return the given stream.
std::ostream& operator<<(std::ostream& os, const Node& node);
std::ostream& operator<<(std::ostream& os, const Node* node);

#endif
