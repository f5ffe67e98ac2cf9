/*
 * Constructs the two kinds of innovation record. The node constructor sets kind NEW_NODE and fills
 * the split's fields, and the link constructors set kind NEW_LINK and fill the link's fields;
 * fields of the other kind keep their zero or false defaults.
 */
#include "neat/Innovation.h"

Innovation::Innovation(int in_id, int out_id, double innovation, double innovation2, int new_node,
                       double old_innovation)
    : kind(NEW_NODE),
      in_node_id(in_id),
      out_node_id(out_id),
      innovation_number(innovation),
      innovation_number2(innovation2),
      new_node_id(new_node),
      old_innovation_number(old_innovation) {}

// Delegates with recurrent false, so find_link_innovation matches this record only when it
// searches for a non-recurrent link.
Innovation::Innovation(int in_id, int out_id, double innovation, double weight, int trait_index)
    : Innovation(in_id, out_id, innovation, weight, trait_index, false) {}

Innovation::Innovation(int in_id, int out_id, double innovation, double weight, int trait_index,
                       bool recurrent)
    : kind(NEW_LINK),
      in_node_id(in_id),
      out_node_id(out_id),
      innovation_number(innovation),
      new_weight(weight),
      new_trait_index(trait_index),
      recurrent(recurrent) {}

InnovationList new_innovation_list() {
    return InnovationList();
}
