/*
 * Constructs links and copies a trait's NUM_TRAIT_PARAMS values into a link's own array, or zeros
 * when there is no trait.
 */
#include "neat/Link.h"

Link::Link(double weight, Node* in, Node* out, bool recurrent, Trait* trait)
    : weight(weight), in_node(in), out_node(out), is_recurrent(recurrent), trait(trait) {}

void Link::copy_trait_params(const Trait* from) {
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i) {
        trait_params[i] = from ? from->params[i] : 0.0;
    }
}
