// The phenotype of a genome: nodes and links built from its node genes and enabled genes. As the
// human's brain it is driven once per physics step: load_sensor_values, activate, then read
// `activation` of each node of `outputs`, in list order.
#ifndef TARVO_NEAT_NETWORK_H
#define TARVO_NEAT_NETWORK_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "neat/Link.h"
#include "neat/Node.h"

class Genome;

class Network {
  public:
    // Distinct nodes reachable from the outputs; -1 until count_nodes has run.
    int node_count = -1;
    // Links reachable from the outputs; -1 until count_links has run.
    int link_count = -1;
    std::vector<Node*> all_nodes;  // owned, in the genome's node order
    Genome* genotype = nullptr;    // not owned
    std::vector<Node*> inputs;     // the INPUT and BIAS nodes, in all_nodes order
    std::vector<Node*> outputs;    // the OUTPUT nodes, in all_nodes order
    int net_id = 0;

    Network(std::vector<Node*> inputs, std::vector<Node*> outputs, std::vector<Node*> all_nodes,
            int id);
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Each sensor of `inputs`, in order, takes the next value; other nodes consume none. values
    // must hold at least as many values as there are sensors. Allocates nothing.
    void load_sensor_values(const double* values);
    // Synchronous passes until every output has fired (at least one pass, at most 19). True when
    // every output fired. Allocates nothing.
    bool activate();

    // Whether a link from in to out would close a loop, walking back from in through
    // non-recurrent links. count must start at 0; past threshold visits the walk answers false.
    bool is_recurrent(Node* in, Node* out, int& count, int threshold);
    // Some output has never fired.
    bool has_inactive_output() const;

    int count_nodes();
    void count_nodes_from(Node* node, int& count, std::vector<Node*>& visited);
    int count_links();
    void count_links_from(Node* node, int& count, std::vector<Node*>& visited);
    int max_depth();
    void collect_nodes_from(Node* node, std::vector<Node*>& visited);
    // Appends, to every node reached backwards from node along a loop-free path, the path's level.
    void assign_levels(Node* node, double level, std::vector<Node*>& collected,
                       std::vector<Node*>& path);

    void reset_activations();
    void check_activations_reset();
    // Every node as build_phenotype made it, nothing fired: unlike reset_activations it also clears
    // the pass flags and sums, and nodes the outputs' walk does not reach, so that the next
    // activations do not depend on earlier ones. Allocates nothing.
    void clear_activation_state();

    void add_input(Node* node);
    void add_output(Node* node);

    // Stores a copy of the name; nullptr clears it.
    void set_name(const char* new_name);
    const char* get_name() const { return has_name ? name.c_str() : nullptr; }

    // Deletes every node, and with them every link.
    void destroy_nodes();

    // Debug prints to the standard output stream.
    void print_outputs() const;
    void print_inputs() const;

#ifdef TARVO_LAYERED_BUILD
    // An input cursor, for callers that feed inputs one at a time.
    // Points the cursor at the first input.
    void start_input_cursor();
    // Loads value into the input under the cursor and moves on; answers whether the cursor still
    // points at an input. Does nothing and answers false when the cursor points at none.
    bool load_input_at_cursor(double value);
#endif

  private:
    friend class Genome;

    void print_nodes(const char* what, const char* item) const;
    // Whether the node or link lives in one of the blocks below.
    bool holds_in_block(const Node* node) const;
    bool holds_in_block(const Link* link) const;

    // build_phenotype makes the nodes and the links of a network in one block each, since a
    // network is built for every baby; destroy_nodes ends them in place and frees the blocks.
    // Nodes and links added one by one live on the heap as usual.
    Node* node_block = nullptr;
    std::size_t node_block_count = 0;
    Link* link_block = nullptr;
    std::size_t link_block_count = 0;

    std::string name;
    bool has_name = false;
#ifdef TARVO_LAYERED_BUILD
    static constexpr std::size_t NO_CURSOR = static_cast<std::size_t>(-1);
    std::size_t input_cursor = NO_CURSOR;
#endif
};

// Calls print_outputs (which writes to the standard output stream) and returns the given stream.
std::ostream& operator<<(std::ostream& os, const Network& network);

#endif
