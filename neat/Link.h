// One weighted connection between two nodes. A genome's link belongs to its gene; a network's link
// belongs to the incoming list of its out node.
#ifndef TARVO_NEAT_LINK_H
#define TARVO_NEAT_LINK_H

#include "neat/Trait.h"

class Node;

class Link {
  public:
    double weight = 0.0;
    Node* in_node = nullptr;   // not owned
    Node* out_node = nullptr;  // not owned
    bool is_recurrent = false;
    // Activation reads the source's previous value; no link the engine makes has it set.
    bool is_time_delayed = false;
    Trait* trait = nullptr;  // not owned; nullptr for none
    // Filled only by copy_trait_params.
    double trait_params[NUM_TRAIT_PARAMS] = {};

    Link(double weight, Node* in, Node* out, bool recurrent, Trait* trait = nullptr);

    // Copies the trait's parameters, or zeros for no trait.
    void copy_trait_params(const Trait* trait);
};

#endif
