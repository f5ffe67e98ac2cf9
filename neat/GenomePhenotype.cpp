// Building a genome's network.
#include <algorithm>
#include <iostream>
#include <limits>
#include <new>
#include <utility>

#include "neat/Genome.h"
#include "neat/Network.h"

namespace {

// Where a gene's end nodes sit in the genome's node list; -1 for a node of another genome.
struct GeneEnds {
    int in;
    int out;
};

// Reused by every build on the thread: a build runs for every baby of every epoch.
struct BuildScratch {
    std::vector<std::pair<const Node*, int>> own;  // the genome's nodes by address
    std::vector<GeneEnds> ends;                    // per gene
    std::vector<int> incoming;                     // per node, links to reserve
    std::vector<int> outgoing;
};

BuildScratch& build_scratch() {
    thread_local BuildScratch scratch;
    return scratch;
}

}  // namespace

Network* Genome::build_phenotype(int net_id) {
    BuildScratch& scratch = build_scratch();
    std::vector<Node*> inputs, outputs, all;
    all.reserve(nodes.size());
    Node* const node_block = static_cast<Node*>(::operator new(nodes.size() * sizeof(Node)));
    for (Node* g : nodes) {
        Node* n = new (node_block + all.size()) Node(g->type, g->node_id);
        n->copy_trait_params(g->trait);
        if (g->placement == INPUT || g->placement == BIAS)
            inputs.push_back(n);
        if (g->placement == OUTPUT)
            outputs.push_back(n);
        all.push_back(n);
        g->phenotype_node = n;
    }

    scratch.own.clear();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        scratch.own.emplace_back(nodes[i], static_cast<int>(i));
    std::sort(scratch.own.begin(), scratch.own.end());
    auto position_of = [&scratch](const Node* n) {
        // A node listed twice stands for its last copy, as its phenotype pointer does.
        auto it = std::upper_bound(scratch.own.begin(), scratch.own.end(),
                                   std::pair<const Node*, int>(n, std::numeric_limits<int>::max()));
        return it != scratch.own.begin() && (it - 1)->first == n ? (it - 1)->second : -1;
    };

    // Count each node's links first, so that its lists are allocated once.
    scratch.ends.clear();
    scratch.incoming.assign(nodes.size(), 0);
    scratch.outgoing.assign(nodes.size(), 0);
    for (const Gene* gene : genes) {
        GeneEnds ends{-1, -1};
        if (gene->enabled) {
            const Link* l = gene->link;
            ends = GeneEnds{position_of(l->in_node), position_of(l->out_node)};
            // A node of another genome would carry a stale phenotype pointer.
            if (ends.in < 0 || ends.out < 0) {
                std::cout << "ERROR: gene " << gene->innovation_number << " of genome " << genome_id
                          << " joins a node outside the genome; it is left out of the network"
                          << std::endl;
                ends = GeneEnds{-1, -1};
            } else {
                ++scratch.outgoing[ends.in];
                ++scratch.incoming[ends.out];
            }
        }
        scratch.ends.push_back(ends);
    }
    std::size_t link_count = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i]->incoming.reserve(scratch.incoming[i]);
        all[i]->outgoing.reserve(scratch.outgoing[i]);
        link_count += scratch.incoming[i];
    }
    Link* const link_block = static_cast<Link*>(::operator new(link_count * sizeof(Link)));
    std::size_t made = 0;

    for (std::size_t k = 0; k < genes.size(); ++k) {
        const GeneEnds ends = scratch.ends[k];
        if (ends.in < 0)
            continue;
        const Link* l = genes[k]->link;
        Node* in = all[ends.in];
        Node* out = all[ends.out];
        Link* link = new (link_block + made++) Link(l->weight, in, out, l->is_recurrent);
        link->copy_trait_params(l->trait);
        out->incoming.push_back(link);
        in->outgoing.push_back(link);
    }

    const std::size_t node_count = all.size();
    Network* net = new Network(std::move(inputs), std::move(outputs), std::move(all), net_id);
    net->node_block = node_block;
    net->node_block_count = node_count;
    net->link_block = link_block;
    net->link_block_count = link_count;
    net->genotype = this;
    phenotype = net;
    return net;
}
