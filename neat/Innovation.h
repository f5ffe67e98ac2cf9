// A structural change made in the current generation, so that the same change made again by another
// genome gets the same innovation numbers and node id.
#ifndef TARVO_NEAT_INNOVATION_H
#define TARVO_NEAT_INNOVATION_H

#include <vector>

enum InnovationKind { NEW_NODE = 0, NEW_LINK = 1 };

class Innovation {
  public:
    int kind = NEW_NODE;  // InnovationKind
    int in_node_id = 0;   // source of the split or added link
    int out_node_id = 0;  // its target
    // NEW_NODE: the first new gene; NEW_LINK: the new link's gene.
    double innovation_number = 0.0;
    // NEW_NODE: the second new gene; NEW_LINK: 0.
    double innovation_number2 = 0.0;
    double new_weight = 0.0;             // NEW_LINK only
    int new_trait_index = 0;             // NEW_LINK only: position in the genome's trait vector
    int new_node_id = 0;                 // NEW_NODE only
    double old_innovation_number = 0.0;  // NEW_NODE only: the split gene
    bool recurrent = false;              // NEW_LINK only

    // NEW_NODE record.
    Innovation(int in_id, int out_id, double innovation, double innovation2, int new_node,
               double old_innovation);
    // NEW_LINK records.
    Innovation(int in_id, int out_id, double innovation, double weight, int trait_index);
    Innovation(int in_id, int out_id, double innovation, double weight, int trait_index,
               bool recurrent);
};

// The records of one generation; whoever holds the list owns the records.
using InnovationList = std::vector<Innovation*>;

// A new, empty list.
InnovationList new_innovation_list();

#endif
