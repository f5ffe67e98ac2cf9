// Building a genome's network.
#include <algorithm>
#include <iostream>

#include "neat/Genome.h"
#include "neat/Network.h"

Network* Genome::build_phenotype(int net_id) {
    std::vector<Node*> inputs, outputs, all;
    for (Node* g : nodes) {
        Node* n = new Node(g->type, g->node_id);
        n->copy_trait_params(g->trait);
        if (g->placement == INPUT || g->placement == BIAS)
            inputs.push_back(n);
        if (g->placement == OUTPUT)
            outputs.push_back(n);
        all.push_back(n);
        g->phenotype_node = n;
    }

    std::vector<const Node*> own(nodes.begin(), nodes.end());
    std::sort(own.begin(), own.end());
    auto is_own = [&own](const Node* n) { return std::binary_search(own.begin(), own.end(), n); };
    for (const Gene* gene : genes) {
        if (!gene->enabled)
            continue;
        const Link* l = gene->link;
        // A node of another genome would carry a stale phenotype pointer.
        if (!is_own(l->in_node) || !is_own(l->out_node)) {
            std::cout << "ERROR: gene " << gene->innovation_number << " of genome " << genome_id
                      << " joins a node outside the genome; it is left out of the network"
                      << std::endl;
            continue;
        }
        Node* in = l->in_node->phenotype_node;
        Node* out = l->out_node->phenotype_node;
        Link* link = new Link(l->weight, in, out, l->is_recurrent);
        link->copy_trait_params(l->trait);
        out->incoming.push_back(link);
        in->outgoing.push_back(link);
    }

    Network* net = new Network(std::move(inputs), std::move(outputs), std::move(all), net_id);
    net->genotype = this;
    phenotype = net;
    return net;
}
