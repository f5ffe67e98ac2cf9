/*
 * Builds connection genes whose Link is constructed by placement new inside the gene, and destroys
 * that link in place. It also converts genes to and from the one-line text entry. write puts the
 * words out in the order read expects them after the keyword.
 */
#include "neat/Gene.h"

#include <iostream>
#include <new>

#include "neat/Node.h"
#include "neat/Trait.h"

Gene::Gene(Trait* trait, double weight, Node* in, Node* out, bool recurrent, double innovation,
           double mutation)
    : link(make_link(weight, in, out, recurrent, trait)),
      innovation_number(innovation),
      mutation_number(mutation) {}

Gene::Gene(double weight, Node* in, Node* out, bool recurrent, double innovation, double mutation)
    : Gene(nullptr, weight, in, out, recurrent, innovation, mutation) {}

// The weight, recurrent flag, both numbers and the enabled flag come from gene; the trait and
// nodes are the caller's, so the copy can point into another genome.
Gene::Gene(const Gene* gene, Trait* trait, Node* in, Node* out)
    : link(make_link(gene->link->weight, in, out, gene->link->is_recurrent, trait)),
      innovation_number(gene->innovation_number),
      mutation_number(gene->mutation_number),
      enabled(gene->enabled) {}

Gene::~Gene() {
    // A link in link_storage was not made by plain new, so only its destructor runs; any other
    // pointer is deleted.
    if (link == reinterpret_cast<Link*>(link_storage)) {
        link->~Link();
    } else {
        delete link;
    }
}

Link* Gene::make_link(double weight, Node* in, Node* out, bool recurrent, Trait* trait) {
    return new (link_storage) Link(weight, in, out, recurrent, trait);
}

Gene* Gene::read(std::istream& in, const std::vector<Trait*>& traits,
                 const std::unordered_map<int, Node*>& nodes_by_id) {
    // recurrent is read as an integer and enabled as 0 or 1, which matches the bools that write
    // puts out.
    int trait_id = 0, in_id = 0, out_id = 0, recurrent = 0;
    double weight = 0.0, innovation = 0.0, mutation = 0.0;
    bool enabled = true;
    in >> trait_id >> in_id >> out_id >> weight >> recurrent >> innovation >> mutation >> enabled;
    if (!in)
        return nullptr;

    Trait* trait = find_trait(traits, trait_id);
    auto node_of = [&nodes_by_id](int id) {
        const auto found = nodes_by_id.find(id);
        return found != nodes_by_id.end() ? found->second : nullptr;
    };
    Node* in_node = node_of(in_id);
    Node* out_node = node_of(out_id);
    const char* missing = nullptr;
    int missing_id = 0;
    // A trait id of 0 means no trait and is never an error. Only the first missing item is
    // reported, checked in the order trait, in node, out node: with trait 3 and node 7 both
    // absent, the line names trait 3.
    if (trait_id != 0 && trait == nullptr) {
        missing = "trait";
        missing_id = trait_id;
    } else if (in_node == nullptr) {
        missing = "node";
        missing_id = in_id;
    } else if (out_node == nullptr) {
        missing = "node";
        missing_id = out_id;
    }
    if (missing) {
        std::cout << "ERROR: gene with innovation number " << innovation << " names " << missing
                  << " " << missing_id << ", which was not read before it; the gene is left out"
                  << std::endl;
        return nullptr;
    }
    Gene* gene = new Gene(trait, weight, in_node, out_node, recurrent != 0, innovation, mutation);
    gene->enabled = enabled;
    return gene;
}

void Gene::write(std::ostream& out) const {
    // A gene without a trait writes trait id 0, which read takes back as no trait.
    out << "gene " << (link->trait ? link->trait->trait_id : 0) << " " << link->in_node->node_id
        << " " << link->out_node->node_id << " " << link->weight << " " << link->is_recurrent << " "
        << innovation_number << " " << mutation_number << " " << enabled << "\n";
}

std::ostream& operator<<(std::ostream& os, const Gene& gene) {
    const Link* l = gene.link;
    std::cout << "[Link (" << l->in_node->node_id << ", " << l->out_node->node_id << ") INNOV ("
              << gene.innovation_number << ", " << gene.mutation_number << ")"
              << " Weight " << l->weight;
    if (l->trait)
        std::cout << " Link's trait_id " << l->trait->trait_id;
    if (!gene.enabled)
        std::cout << "-DISABLED-";
    if (l->is_recurrent)
        std::cout << "RECUR";
    std::cout << "]" << std::endl;
    return os;
}

std::ostream& operator<<(std::ostream& os, const Gene* gene) {
    // Dereferences gene, so it prints the same text as the reference form.
    return os << *gene;
}
