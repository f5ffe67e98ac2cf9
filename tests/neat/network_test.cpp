#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;

// A genome read from its entries, with the network built from it.
struct Built {
    std::unique_ptr<Genome> genome;
    std::unique_ptr<Network> net;

    explicit Built(const std::string& entries) {
        CoutCapture quiet;
        genome = neat_test::genome_from_text("genomestart 1 " + entries + " genomeend 1");
        net.reset(genome->build_phenotype(3));
    }
    Node* node(int id) const { return find_node(net->all_nodes, id); }
};

double sigmoid(double sum) {
    return 2.0 / (1.0 + std::exp(-4.924273 * sum)) - 1.0;
}

TEST(BuildPhenotype, MirrorsTheNodesAndTheEnabledGenesOnly) {
    Built b(
        "trait 1 0.5 0 0 0 0 0 0 0.25 "
        "node 1 0 1 1 node 2 1 1 3 node 3 0 1 1 node 4 0 0 0 node 5 0 0 2 node 6 0 0 2 "
        "gene 1 1 5 0.5 0 1 0 1 gene 0 2 5 -1 0 2 0 0 gene 0 3 4 2 0 3 0 1 "
        "gene 0 4 5 3 1 4 0 1 gene 0 2 5 4 0 5 0 1");
    const Network& net = *b.net;
    EXPECT_EQ(net.net_id, 3);
    EXPECT_EQ(net.genotype, b.genome.get());
    EXPECT_EQ(b.genome->phenotype, b.net.get());
    EXPECT_EQ(net.get_name(), nullptr);
    EXPECT_EQ(net.node_count, -1);
    EXPECT_EQ(net.link_count, -1);

    ASSERT_EQ(net.all_nodes.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const Node* gene_node = b.genome->nodes[i];
        const Node* n = net.all_nodes[i];
        EXPECT_EQ(gene_node->phenotype_node, n);
        EXPECT_EQ(n->node_id, gene_node->node_id);
        EXPECT_EQ(n->type, gene_node->type);
        EXPECT_EQ(n->trait, nullptr);
        EXPECT_EQ(n->placement, HIDDEN);
        EXPECT_TRUE(gene_node->incoming.empty());
    }
    EXPECT_EQ(b.node(2)->trait_params[0], 0.5);
    EXPECT_EQ(b.node(2)->trait_params[7], 0.25);
    EXPECT_EQ(net.inputs, (std::vector<Node*>{b.node(1), b.node(2), b.node(3)}));
    EXPECT_EQ(net.outputs, (std::vector<Node*>{b.node(5), b.node(6)}));

    // Gene order, without the disabled gene 2; links carry trait values, never a trait.
    const std::vector<Link*>& in5 = b.node(5)->incoming;
    ASSERT_EQ(in5.size(), 3u);
    EXPECT_EQ(in5[0]->in_node, b.node(1));
    EXPECT_EQ(in5[0]->trait, nullptr);
    EXPECT_EQ(in5[0]->trait_params[0], 0.5);
    EXPECT_EQ(in5[1]->in_node, b.node(4));
    EXPECT_TRUE(in5[1]->is_recurrent);
    EXPECT_EQ(in5[2]->weight, 4.0);
    EXPECT_EQ(b.node(2)->outgoing, std::vector<Link*>{in5[2]});
    EXPECT_TRUE(b.node(6)->incoming.empty());
}

TEST(BuildPhenotype, TwoBuildsAreIndependentAndTheLastIsThePhenotype) {
    Built b("node 1 0 1 1 node 2 0 0 2 gene 0 1 2 1 0 1 0 1");
    std::unique_ptr<Network> second(b.genome->build_phenotype(4));
    EXPECT_EQ(b.genome->phenotype, second.get());
    EXPECT_NE(second->all_nodes[0], b.net->all_nodes[0]);
    EXPECT_NE(second->all_nodes[1]->incoming[0], b.net->all_nodes[1]->incoming[0]);
    const double value = 1.0;
    second->load_sensor_values(&value);
    second->activate();
    EXPECT_EQ(b.net->all_nodes[1]->activation_count, 0);
}

// A built network keeps its parts in blocks; nodes and links added later are the heap's. Both kinds
// must go exactly once (the sanitizer build reports a leak or a double free).
TEST(BuildPhenotype, PartsAddedAfterTheBuildGoWithTheBuiltOnes) {
    Built b("node 1 0 1 1 node 2 0 1 3 node 3 0 0 2 gene 0 1 3 1 0 1 0 1 gene 0 2 3 2 0 2 0 1");
    Network& net = *b.net;
    Node* extra = new Node(NEURON, 9, OUTPUT);
    net.all_nodes.push_back(extra);
    net.add_output(extra);
    extra->add_incoming(b.node(3), 0.5);
    b.node(3)->add_incoming(b.node(1), 4.0, true);
    b.node(3)->add_incoming(extra, -1.0, true);
    const double values[] = {1.0, 1.0};
    net.load_sensor_values(values);
    EXPECT_TRUE(net.activate());
    ASSERT_EQ(b.node(3)->incoming.size(), 4u);
    EXPECT_EQ(b.node(3)->incoming[2]->weight, 4.0);

    net.destroy_nodes();
    EXPECT_TRUE(net.all_nodes.empty());
    EXPECT_TRUE(net.outputs.empty());
    // The network can be filled by hand again and still frees what it holds.
    Node* fresh = new Node(SENSOR, 1, INPUT);
    net.all_nodes.push_back(fresh);
    net.add_input(fresh);
}

TEST(BuildPhenotype, AGenomeWithoutNodesGivesAnEmptyNetwork) {
    Genome genome(2, {}, std::vector<Node*>{}, std::vector<Gene*>{});
    std::unique_ptr<Network> net(genome.build_phenotype(1));
    EXPECT_TRUE(net->all_nodes.empty());
    EXPECT_TRUE(net->inputs.empty());
    EXPECT_TRUE(net->outputs.empty());
}

TEST(BuildPhenotype, GeneOnANodeOutsideTheGenomeIsReportedAndLeftOut) {
    Node foreign(SENSOR, 7, INPUT);
    Node* in = new Node(SENSOR, 1, INPUT);
    Node* out = new Node(NEURON, 2, OUTPUT);
    Genome genome(5, {}, {in, out},
                  std::vector<Gene*>{new Gene(1.0, &foreign, out, false, 1, 0),
                                     new Gene(2.0, in, out, false, 2, 0)});
    CoutCapture capture;
    std::unique_ptr<Network> net(genome.build_phenotype(1));
    EXPECT_EQ(capture.text(),
              "ERROR: gene 1 of genome 5 joins a node outside the genome; it is left out of the "
              "network\n");
    ASSERT_EQ(net->outputs[0]->incoming.size(), 1u);
    EXPECT_EQ(net->outputs[0]->incoming[0]->weight, 2.0);
}

TEST(Activation, EarlierSourceFiresTogetherWithItsTarget) {
    // sensor 1 -> A (2) -> B (3): A comes first, so B is active in the first pass with sum 0.
    Built b("node 1 0 1 1 node 2 0 0 0 node 3 0 0 2 gene 0 1 2 1 0 1 0 1 gene 0 2 3 1 0 2 0 1");
    const double value = 0.5;
    b.net->load_sensor_values(&value);
    EXPECT_TRUE(b.net->activate());
    EXPECT_EQ(b.node(2)->activation_count, 1);
    EXPECT_EQ(b.node(2)->activation, sigmoid(0.5));
    EXPECT_EQ(b.node(3)->activation_count, 1);
    EXPECT_EQ(b.node(3)->activation, 0.0);
}

TEST(Activation, LaterSourceNeedsASecondPass) {
    // sensor 1 -> A (3) -> B (2): B waits a pass for A.
    Built b("node 1 0 1 1 node 2 0 0 2 node 3 0 0 0 gene 0 1 3 1 0 1 0 1 gene 0 3 2 2 0 2 0 1");
    const double value = 0.5;
    b.net->load_sensor_values(&value);
    EXPECT_TRUE(b.net->activate());
    EXPECT_EQ(b.node(3)->activation_count, 2);
    EXPECT_EQ(b.node(2)->activation_count, 1);
    EXPECT_EQ(b.node(2)->activation, sigmoid(2.0 * sigmoid(0.5)));
}

TEST(Activation, OnceEveryOutputHasFiredEachCallIsOnePass) {
    Built b("node 1 0 1 1 node 2 0 0 2 node 3 0 0 0 gene 0 1 3 1 0 1 0 1 gene 0 3 2 2 0 2 0 1");
    const double values[] = {0.5, -0.25, 1.0};
    for (int call = 0; call < 3; ++call) {
        b.net->load_sensor_values(&values[call]);
        EXPECT_TRUE(b.net->activate());
    }
    EXPECT_EQ(b.node(3)->activation_count, 4);
    EXPECT_EQ(b.node(2)->activation_count, 3);
    // B sums A's activation of the previous pass: the second call's.
    EXPECT_EQ(b.node(2)->activation, sigmoid(2.0 * sigmoid(-0.25)));
}

TEST(Activation, UnreachableOutputStopsAfterNineteenPassesEveryCall) {
    // Output 3 only hears hidden 2, which hears nothing.
    Built b(
        "node 1 0 1 1 node 2 0 0 0 node 3 0 0 2 node 4 0 0 2 "
        "gene 0 2 3 1 0 1 0 1 gene 0 1 4 1 0 2 0 1");
    const double value = 1.0;
    for (int call = 1; call <= 2; ++call) {
        b.net->load_sensor_values(&value);
        EXPECT_FALSE(b.net->activate());
        EXPECT_EQ(b.node(4)->activation_count, 19 * call);
        EXPECT_EQ(b.node(3)->activation_count, 0);
        EXPECT_EQ(b.node(3)->activation, 0.0);
        EXPECT_TRUE(b.net->has_inactive_output());
    }
}

TEST(Activation, TimeDelayedLinkReadsThePreviousValueAndLendsNoActivity) {
    Built b("node 1 0 1 1 node 2 0 1 1 node 3 0 0 2 gene 0 1 3 1 0 1 0 1 gene 0 2 3 1 0 2 0 1");
    b.node(3)->incoming[1]->is_time_delayed = true;
    const double first[] = {0.0, 0.25};
    const double second[] = {0.0, 0.75};
    b.net->load_sensor_values(first);
    b.net->activate();
    EXPECT_EQ(b.node(3)->activation, 0.0);  // sensor 2 has fired once only
    b.net->load_sensor_values(second);
    b.net->activate();
    EXPECT_EQ(b.node(3)->activation, sigmoid(0.25));
}

TEST(Activation, BipolarSigmoidIsZeroAtZeroAndBoundedByOne) {
    struct Case {
        double input;
        double low, high;
    };
    const Case cases[] = {{0.0, 0.0, 0.0}, {10.0, 0.999, 1.0}, {-10.0, -1.0, -0.999}};
    for (const Case& c : cases) {
        Built b("node 1 0 1 1 node 2 0 0 2 gene 0 1 2 1 0 1 0 1");
        b.net->load_sensor_values(&c.input);
        b.net->activate();
        EXPECT_GE(b.node(2)->activation, c.low) << c.input;
        EXPECT_LE(b.node(2)->activation, c.high) << c.input;
    }
}

TEST(Activation, SensorValuesFollowTheInputOrderBiasIncluded) {
    // Bias 2 sits between inputs 1 and 3; hidden 4 in the list takes no value.
    Built b("node 1 0 1 1 node 2 0 1 3 node 3 0 1 1 node 4 0 0 2");
    b.net->add_input(b.node(4));
    const double values[] = {0.1, 0.2, 0.3, 0.4};
    b.net->load_sensor_values(values);
    EXPECT_EQ(b.node(1)->activation, 0.1);
    EXPECT_EQ(b.node(2)->activation, 0.2);
    EXPECT_EQ(b.node(3)->activation, 0.3);
    EXPECT_EQ(b.node(4)->activation, 0.0);
}

TEST(Recurrence, TestWalksBackThroughNonRecurrentLinksOnly) {
    // 1 -> 2 -> 3, and a recurrent 3 -> 2.
    Built b(
        "node 1 0 1 1 node 2 0 0 0 node 3 0 0 2 "
        "gene 0 1 2 1 0 1 0 1 gene 0 2 3 1 0 2 0 1 gene 0 3 2 1 1 3 0 1");
    struct Case {
        int in, out, threshold;
        bool expected;
        const char* printed;
    };
    const Case cases[] = {
        {3, 2, 100, true, ""},   // 2 already feeds 3: 3 -> 2 closes a loop
        {2, 3, 100, false, ""},  // the recurrent link 3 -> 2 is not followed
        {3, 1, 100, true, ""},
        {2, 2, 1, true, ""},
        {2, 2, 0, false, "returning false\n"},
        {3, 1, 2, false, "returning false\n"},
    };
    for (const Case& c : cases) {
        int count = 0;
        CoutCapture capture;
        EXPECT_EQ(b.net->is_recurrent(b.node(c.in), b.node(c.out), count, c.threshold), c.expected)
            << c.in << " -> " << c.out;
        EXPECT_EQ(capture.text(), c.printed) << c.in << " -> " << c.out;
    }
}

// Round a loop whose nodes each have a second link, every pending link is still visited past the
// threshold; near the largest int the count must not wrap round and start the walk afresh.
TEST(Recurrence, CountStopsAtTheLargestIntPastTheThreshold) {
    // 2 <-> 3 in a loop, both also fed by sensor 1.
    Built b(
        "node 1 0 1 1 node 2 0 0 0 node 3 0 0 0 node 4 0 0 2 "
        "gene 0 2 3 1 0 1 0 1 gene 0 1 3 1 0 2 0 1 gene 0 3 2 1 0 3 0 1 "
        "gene 0 1 2 1 0 4 0 1 gene 0 3 4 1 0 5 0 1");
    const int largest = std::numeric_limits<int>::max();
    int count = largest - 3;
    CoutCapture capture;
    EXPECT_FALSE(b.net->is_recurrent(b.node(3), b.node(4), count, largest - 1));
    EXPECT_EQ(count, largest);
    // Node 3 again, then the sensor behind node 2 and the one behind the first node 3.
    EXPECT_EQ(capture.text(), "returning false\nreturning false\nreturning false\n");
}

TEST(Walks, CountsDepthAndCollectionFollowTheLinksBackFromTheOutputs) {
    // 1, 2 sensors; 3 hidden; 4, 5 outputs; 6 hidden that reaches no output.
    Built b(
        "node 1 0 1 1 node 2 0 1 1 node 3 0 0 0 node 4 0 0 2 node 5 0 0 2 node 6 0 0 0 "
        "gene 0 1 3 1 0 1 0 1 gene 0 2 3 1 0 2 0 1 gene 0 3 4 1 0 3 0 1 "
        "gene 0 3 5 1 0 4 0 1 gene 0 1 5 1 0 5 0 1 gene 0 4 5 1 1 6 0 1 "
        "gene 0 1 6 1 0 7 0 1");
    EXPECT_EQ(b.net->count_nodes(), 5);
    EXPECT_EQ(b.net->node_count, 5);
    EXPECT_EQ(b.net->count_links(), 6);
    EXPECT_EQ(b.net->link_count, 6);
    EXPECT_EQ(b.net->max_depth(), 3);  // 1 -> 3 -> 4 -> 5 through the recurrent link

    std::vector<Node*> visited;
    b.net->collect_nodes_from(b.node(5), visited);
    EXPECT_EQ(visited, (std::vector<Node*>{b.node(3), b.node(1), b.node(2), b.node(4)}));

    std::vector<Node*> collected, path;
    b.net->assign_levels(b.node(5), 0.0, collected, path);
    EXPECT_EQ(collected, std::vector<Node*>{b.node(3)});
    EXPECT_EQ(b.node(3)->levels, std::vector<double>{1.0});
    EXPECT_EQ(b.node(1)->levels, (std::vector<double>{2.0, 1.0}));
    EXPECT_TRUE(b.node(4)->levels.empty());
}

TEST(Walks, DepthGivesUpOnLoopsWithOneMessagePerNodeAndDepth) {
    // Beyond depth 100 the walk stops with one message for every node and depth it reaches there,
    // whatever the number of chains that lead to it: a message per chain would need a walk per
    // chain, and the chains multiply with every loop, so that the second network would never end.
    struct Case {
        const char* genome;
        std::size_t messages;
    };
    const Case cases[] = {
        // Output 4 hears itself, through a link not marked recurrent, and sensor 1 through 2 and
        // through 3: at depth 101 nodes 1 (two chains), 2, 3 and 4.
        {"node 1 0 1 1 node 2 0 0 0 node 3 0 0 0 node 4 0 0 2 gene 0 1 2 1 0 1 0 1 "
         "gene 0 1 3 1 0 2 0 1 gene 0 2 4 1 0 3 0 1 gene 0 3 4 1 0 4 0 1 gene 0 4 4 1 0 5 0 1",
         4},
        // Output 3 hears itself and 2, which hears 3: the chains to depth 101 grow like the
        // Fibonacci numbers, the messages are those of nodes 1, 2 and 3 at depth 101.
        {"node 1 0 1 1 node 2 0 0 0 node 3 0 0 2 gene 0 1 3 1 0 1 0 1 gene 0 2 3 1 0 2 0 1 "
         "gene 0 3 2 1 0 3 0 1 gene 0 3 3 1 0 4 0 1",
         3},
    };
    const std::string message = "** DEPTH NOT DETERMINED FOR NETWORK WITH LOOP\n";
    for (const Case& c : cases) {
        Built b(c.genome);
        Node* output = b.net->outputs.front();
        CoutCapture capture;
        EXPECT_EQ(output->depth(0, b.net.get()), 100) << c.genome;
        std::string expected;
        for (std::size_t i = 0; i < c.messages; ++i) {
            expected += message;
        }
        EXPECT_EQ(capture.text(), expected) << c.genome;
    }
}

TEST(Walks, ResetClearsEveryActivationAndTheCheckFindsNoLeftovers) {
    Built b(
        "node 1 0 1 1 node 2 0 0 0 node 3 0 0 2 "
        "gene 0 1 2 1 0 1 0 1 gene 0 2 3 1 0 2 0 1 gene 0 3 2 1 1 3 0 1");
    const double value = 1.0;
    b.net->load_sensor_values(&value);
    b.net->activate();
    b.net->activate();
    b.net->reset_activations();
    for (const Node* n : b.net->all_nodes) {
        EXPECT_EQ(n->activation_count, 0);
        EXPECT_EQ(n->activation, 0.0);
        EXPECT_EQ(n->last_activation, 0.0);
        EXPECT_EQ(n->last_activation2, 0.0);
    }
    CoutCapture capture;
    b.net->check_activations_reset();
    // Four lines per node, none repeated as a leftover.
    const std::string text = capture.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    EXPECT_EQ(text.find("\nALERT: (S1"), std::string::npos);
}

TEST(Walks, ClearedNetworkActivatesAsAFreshOne) {
    // The output comes before the hidden node that feeds it: a pass flag left over from earlier
    // activations would let the output fire before its source has, with a sum of 0.
    const std::string entries =
        "node 1 0 1 1 node 2 0 0 2 node 3 0 0 0 gene 0 1 3 1 0 1 0 1 gene 0 3 2 1 0 2 0 1";
    Built fresh(entries);
    Built used(entries);
    const double earlier = -0.4;
    for (int i = 0; i < 3; ++i) {
        used.net->load_sensor_values(&earlier);
        used.net->activate();
    }
    used.net->clear_activation_state();

    const double value = 0.7;
    for (Built* b : {&fresh, &used}) {
        b->net->load_sensor_values(&value);
        b->net->activate();
    }
    EXPECT_EQ(used.node(2)->activation, sigmoid(sigmoid(value)));
    for (std::size_t i = 0; i < fresh.net->all_nodes.size(); ++i) {
        const Node* a = fresh.net->all_nodes[i];
        const Node* b = used.net->all_nodes[i];
        EXPECT_EQ(b->activation_count, a->activation_count) << "node " << a->node_id;
        EXPECT_EQ(b->activation, a->activation) << "node " << a->node_id;
        EXPECT_EQ(b->last_activation, a->last_activation) << "node " << a->node_id;
        EXPECT_EQ(b->last_activation2, a->last_activation2) << "node " << a->node_id;
    }
}

TEST(NetworkPrint, ListsInputsAndOutputsWithOrWithoutAName) {
    Built b("node 1 0 1 1 node 2 0 1 3 node 3 0 0 2 node 4 0 0 2");
    CoutCapture capture;
    b.net->print_outputs();
    b.net->set_name("brain");
    b.net->print_inputs();
    std::ostringstream given;
    given << *b.net;
    EXPECT_EQ(given.str(), "");
    EXPECT_EQ(capture.text(),
              "Network id 3 outputs: ([Output #1: (N3, step 0:0)] [Output #2: (N4, step 0:0)] )\n"
              "Network brain with id 3 inputs: ([Input #1: (S1, step 0:0)] "
              "[Input #2: (S2, step 0:0)] )\n"
              "Network brain with id 3 outputs: ([Output #1: (N3, step 0:0)] "
              "[Output #2: (N4, step 0:0)] )\n");
    b.net->set_name(nullptr);
    EXPECT_EQ(b.net->get_name(), nullptr);
}

}  // namespace
