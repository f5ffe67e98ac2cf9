// The walks over a network's links keep stacks of their own. They must answer, count and print
// exactly as the plain recursion over the links does, which is kept below as the reference, and
// they must not use the thread's stack for the length of a chain.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "neat/Link.h"
#include "neat/Network.h"
#include "neat/Node.h"
#include "neat/debug_pause.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;

bool contains(const std::vector<Node*>& list, const Node* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

// The reference: each walk as a recursion, one call per visit.
namespace recursion {

bool is_recurrent(Node* in, Node* out, int& count, int threshold) {
    ++count;
    if (count > threshold) {
        std::cout << "returning false" << std::endl;
        return false;
    }
    if (in == out)
        return true;
    for (const Link* l : in->incoming) {
        if (!l->is_recurrent && is_recurrent(l->in_node, out, count, threshold))
            return true;
    }
    return false;
}

void collect_nodes_from(Node* node, std::vector<Node*>& visited) {
    if (node->type == SENSOR)
        return;
    for (const Link* l : node->incoming) {
        if (contains(visited, l->in_node))
            continue;
        visited.push_back(l->in_node);
        collect_nodes_from(l->in_node, visited);
    }
}

void count_links_from(Node* node, int& count, std::vector<Node*>& visited) {
    if (node->type == SENSOR || contains(visited, node))
        return;
    visited.push_back(node);
    for (const Link* l : node->incoming) {
        ++count;
        count_links_from(l->in_node, count, visited);
    }
}

void assign_levels(Node* node, double level, std::vector<Node*>& collected,
                   std::vector<Node*>& path) {
    level += 1.0;
    if (node->type == SENSOR)
        return;
    for (const Link* l : node->incoming) {
        Node* source = l->in_node;
        if (l->is_recurrent || contains(path, source))
            continue;
        std::vector<Node*> new_path = path;
        new_path.push_back(source);
        source->levels.push_back(level);
        if (!contains(collected, source) && source->type != SENSOR)
            collected.push_back(source);
        assign_levels(source, level, collected, new_path);
    }
}

void reset_activation(Node* node) {
    if (node->type == SENSOR || node->activation_count > 0) {
        node->activation_count = 0;
        node->activation = node->last_activation = node->last_activation2 = 0.0;
    }
    if (node->type == SENSOR)
        return;
    for (const Link* l : node->incoming) {
        if (l->in_node->activation_count > 0)
            reset_activation(l->in_node);
    }
}

void check_reset(Node* node, std::vector<Node*>& seen) {
    const char* const texts[] = {" has activation count ", " has activation  ",
                                 " has last_activation  ", " has last_activation2  "};
    const double values[] = {static_cast<double>(node->activation_count), node->activation,
                             node->last_activation, node->last_activation2};
    auto print_line = [&](const char* prefix, int i) {
        std::cout << prefix << *node << texts[i];
        if (i == 0) {
            std::cout << node->activation_count;
        } else {
            std::cout << values[i];
        }
        std::cout << std::endl;
    };
    for (int i = 0; i < 4; ++i)
        print_line(node->type == SENSOR ? "sALERT: " : "ALERT: ", i);
    for (int i = 0; i < 4; ++i) {
        if (values[i] > 0.0) {
            print_line("ALERT: ", i);
            debug_pause();
        }
    }
    if (node->type == SENSOR)
        return;
    for (const Link* l : node->incoming) {
        if (!contains(seen, l->in_node)) {
            seen.push_back(l->in_node);
            check_reset(l->in_node, seen);
        }
    }
}

}  // namespace recursion

struct GraphLink {
    int from, to;
    bool recurrent;
};

// Nodes 1 to `sensors` are sensors, the rest neurons; links are added in list order, so that each
// node's incoming list keeps that order.
struct Graph {
    std::string name;
    int sensors;
    int nodes;
    std::vector<int> outputs;
    std::vector<GraphLink> links;
};

void PrintTo(const Graph& g, std::ostream* out) {
    *out << g.name;
}

std::unique_ptr<Network> build(const Graph& g) {
    std::vector<Node*> all, inputs, outputs;
    for (int id = 1; id <= g.nodes; ++id) {
        const bool sensor = id <= g.sensors;
        const bool output = std::find(g.outputs.begin(), g.outputs.end(), id) != g.outputs.end();
        all.push_back(
            new Node(sensor ? SENSOR : NEURON, id, sensor ? INPUT : (output ? OUTPUT : HIDDEN)));
        if (sensor)
            inputs.push_back(all.back());
    }
    for (int id : g.outputs)
        outputs.push_back(all[id - 1]);
    for (const GraphLink& l : g.links)
        all[l.to - 1]->add_incoming(all[l.from - 1], 1.0, l.recurrent);
    return std::make_unique<Network>(inputs, outputs, all, 1);
}

std::vector<int> ids(const std::vector<Node*>& nodes) {
    std::vector<int> result;
    for (const Node* n : nodes)
        result.push_back(n->node_id);
    return result;
}

// One sensor, then hidden nodes 2..length+1 in a row, ending in the output.
Graph chain(int length) {
    Graph g{"Chain" + std::to_string(length), 1, length + 1, {length + 1}, {}};
    for (int id = 1; id <= length; ++id)
        g.links.push_back({id, id + 1, false});
    return g;
}

// Hidden nodes 2..size+1 joined in a ring of links that are not marked recurrent; the sensor feeds
// the first, the last feeds the output.
Graph ring(int size) {
    Graph g{"Ring" + std::to_string(size), 1, size + 2, {size + 2}, {{1, 2, false}}};
    for (int id = 2; id <= size + 1; ++id)
        g.links.push_back({id, id == size + 1 ? 2 : id + 1, false});
    g.links.push_back({size + 1, size + 2, false});
    return g;
}

// Diamonds in a row: each node splits into two that join again, so the paths double at each.
Graph diamonds(int count) {
    Graph g{"Diamonds" + std::to_string(count), 1, 1 + 3 * count, {1 + 3 * count}, {}};
    for (int i = 0; i < count; ++i) {
        const int top = 1 + 3 * i;
        g.links.push_back({top, top + 1, false});
        g.links.push_back({top, top + 2, false});
        g.links.push_back({top + 1, top + 3, false});
        g.links.push_back({top + 2, top + 3, false});
    }
    return g;
}

// An output that hears every other node; the hidden ones hear each other in a row, one link in
// three marked recurrent.
Graph many_inputs(int nodes) {
    Graph g{"ManyInputs", 3, nodes, {nodes}, {}};
    for (int id = 1; id < nodes; ++id) {
        g.links.push_back({id, nodes, false});
        if (id > 3)
            g.links.push_back({id - 1, id, id % 3 == 0});
    }
    return g;
}

// Links drawn at random, recurrent ones, self-loops and links into sensors included.
Graph random_graph(std::uint32_t seed, int sensors, int nodes, int links) {
    std::mt19937 draw(seed);
    Graph g{"Random" + std::to_string(seed), sensors, nodes, {nodes, nodes - 1}, {}};
    for (int i = 0; i < links; ++i) {
        const int from = 1 + static_cast<int>(draw() % nodes);
        const int to = 1 + static_cast<int>(draw() % nodes);
        g.links.push_back({from, to, draw() % 4 == 0});
    }
    return g;
}

// Links written "FROM-TO", with an "r" after those marked recurrent.
Graph written(const char* name, int sensors, int nodes, std::vector<int> outputs,
              const std::string& links) {
    Graph g{name, sensors, nodes, std::move(outputs), {}};
    std::istringstream in(links);
    std::string word;
    while (in >> word) {
        const std::size_t dash = word.find('-');
        g.links.push_back({std::stoi(word.substr(0, dash)), std::stoi(word.substr(dash + 1)),
                           word.back() == 'r'});
    }
    return g;
}

std::vector<Graph> graphs() {
    std::vector<Graph> result = {
        chain(1),
        chain(12),
        ring(1),
        ring(9),
        diamonds(5),
        many_inputs(12),
        written("SelfLoops", 1, 4, {4}, "1-2 2-2r 2-3 3-3 3-4 4-2r"),
        // A loop closed by a recurrent link, and two outputs sharing the nodes before them.
        written("RecurrentLoopAndSharedSources", 2, 6, {5, 6}, "1-3 2-3 3-4 4-5 4-6 5-3r 6-4r 3-6"),
        // Links into sensors, which no walk goes on from, and a loop through the output.
        written("LinksIntoSensors", 2, 5, {5}, "3-1 1-3 2-3 3-2r 3-5 4-5 5-4"),
        written("LoneOutput", 1, 2, {2}, ""),
    };
    for (std::uint32_t seed = 1; seed <= 8; ++seed)
        result.push_back(random_graph(seed, 2 + seed % 3, 9 + seed % 3, 14 + 2 * seed));
    return result;
}

// A fired or unfired state for every node, the same for the same graph.
void set_states(Network& net) {
    std::mt19937 draw(7);
    for (Node* n : net.all_nodes) {
        n->activation_count = static_cast<int>(draw() % 3);
        const double values[] = {0.0, 0.5, -0.25};
        n->activation = values[draw() % 3];
        n->last_activation = values[draw() % 3];
        n->last_activation2 = values[draw() % 3];
    }
}

// Each node's activation count and its three activations.
std::vector<std::string> states(const Network& net) {
    std::vector<std::string> result;
    for (const Node* n : net.all_nodes) {
        std::ostringstream state;
        state << n->activation_count << " " << n->activation << " " << n->last_activation << " "
              << n->last_activation2;
        result.push_back(state.str());
    }
    return result;
}

template <typename Action>
std::string printed_by(Action action) {
    CoutCapture capture;
    action();
    return capture.text();
}

class WalksMatchTheRecursion : public ::testing::TestWithParam<Graph> {
  protected:
    std::unique_ptr<Network> net = build(GetParam());
    // A second copy for the walks that change the nodes.
    std::unique_ptr<Network> reference = build(GetParam());
};

TEST_P(WalksMatchTheRecursion, RecurrenceTest) {
    const int n = GetParam().nodes;
    for (int threshold : {0, 1, 3, n, n * n}) {
        for (Node* in : net->all_nodes) {
            for (Node* out : net->all_nodes) {
                int expected_count = 0, count = 0;
                bool expected = false, found = false;
                const std::string expected_text = printed_by([&] {
                    expected = recursion::is_recurrent(in, out, expected_count, threshold);
                });
                const std::string text =
                    printed_by([&] { found = net->is_recurrent(in, out, count, threshold); });
                if (found != expected || count != expected_count || text != expected_text) {
                    ADD_FAILURE() << in->node_id << " -> " << out->node_id << ", threshold "
                                  << threshold << ": " << found << " after " << count
                                  << " visits, printing \"" << text
                                  << "\"; the recursion: " << expected << " after "
                                  << expected_count << ", \"" << expected_text << "\"";
                    return;
                }
            }
        }
    }
}

TEST_P(WalksMatchTheRecursion, CountsAndCollection) {
    for (Node* start : net->all_nodes) {
        std::vector<Node*> expected, visited;
        recursion::collect_nodes_from(start, expected);
        net->collect_nodes_from(start, visited);
        EXPECT_EQ(ids(visited), ids(expected)) << start->node_id;

        int expected_count = 0, count = 0;
        expected.clear();
        visited.clear();
        recursion::count_links_from(start, expected_count, expected);
        net->count_links_from(start, count, visited);
        EXPECT_EQ(count, expected_count) << start->node_id;
        EXPECT_EQ(ids(visited), ids(expected)) << start->node_id;
    }
    int links = 0;
    std::vector<Node*> visited;
    for (Node* out : net->outputs)
        recursion::count_links_from(out, links, visited);
    EXPECT_EQ(net->count_links(), links);

    int nodes = 0;
    visited.clear();
    for (Node* out : net->outputs) {
        if (contains(visited, out))
            continue;
        visited.push_back(out);
        const std::size_t before = visited.size();
        recursion::collect_nodes_from(out, visited);
        nodes += 1 + static_cast<int>(visited.size() - before);
    }
    EXPECT_EQ(net->count_nodes(), nodes);
}

TEST_P(WalksMatchTheRecursion, Levels) {
    const std::size_t n = net->all_nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A node on the caller's path is not walked into, as one on the walk's own path is not.
        for (bool last_on_path : {false, true}) {
            std::vector<Node*> collected, expected_collected, path, reference_path;
            if (last_on_path) {
                path.push_back(net->all_nodes.back());
                reference_path.push_back(reference->all_nodes.back());
            }
            net->assign_levels(net->all_nodes[i], 0.5, collected, path);
            recursion::assign_levels(reference->all_nodes[i], 0.5, expected_collected,
                                     reference_path);
            EXPECT_EQ(ids(collected), ids(expected_collected)) << i;
            EXPECT_EQ(ids(path), ids(reference_path)) << i;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(net->all_nodes[i]->levels, reference->all_nodes[i]->levels) << i;
}

TEST_P(WalksMatchTheRecursion, ResetAndItsCheck) {
    for (std::size_t i = 0; i < net->all_nodes.size(); ++i) {
        set_states(*net);
        set_states(*reference);
        std::vector<Node*> seen, expected_seen;
        const std::string expected_text =
            printed_by([&] { recursion::check_reset(reference->all_nodes[i], expected_seen); });
        EXPECT_EQ(printed_by([&] { net->all_nodes[i]->check_reset(seen); }), expected_text) << i;
        EXPECT_EQ(ids(seen), ids(expected_seen)) << i;

        net->all_nodes[i]->reset_activation();
        recursion::reset_activation(reference->all_nodes[i]);
        EXPECT_EQ(states(*net), states(*reference)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, WalksMatchTheRecursion, ::testing::ValuesIn(graphs()),
                         [](const ::testing::TestParamInfo<Graph>& info) {
                             return info.param.name;
                         });

// Runs the action on a thread with a stack of the given size, far smaller than a training
// thread's, and waits for it.
void run_on_stack_of(std::size_t bytes, const std::function<void()>& action) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(
        pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&action)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

struct DeepWalkCase {
    const char* name;
    // Walks the chain's network and answers what the walk found.
    std::function<long(Network&)> walk;
    long expected;
};

void PrintTo(const DeepWalkCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kChainLength = 8000;

class DeepWalk : public ::testing::TestWithParam<DeepWalkCase> {};

// On a stack of 128 KiB a walk of the 8000 nodes has 16 bytes of it for each, less than any call
// takes: every walk must end without a frame per node, with the answer the chain gives.
TEST_P(DeepWalk, ChainLongerThanTheStackHoldsFramesFor) {
    const DeepWalkCase& c = GetParam();
    const std::unique_ptr<Network> net = build(chain(kChainLength));
    long found = -1;
    CoutCapture quiet;
    run_on_stack_of(128 * 1024, [&] { found = c.walk(*net); });
    EXPECT_EQ(found, c.expected);
}

long count_lines(const std::string& text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Walks, DeepWalk,
    ::testing::Values(
        // From the output back to the sensor: one visit per node.
        DeepWalkCase{"RecurrenceTest",
                     [](Network& net) -> long {
                         int count = 0;
                         const bool found =
                             net.is_recurrent(net.outputs[0], net.inputs[0], count, INT_MAX);
                         return found ? count : -1;
                     },
                     kChainLength + 1},
        DeepWalkCase{"LinkCount", [](Network& net) -> long { return net.count_links(); },
                     kChainLength},
        DeepWalkCase{"NodeCount", [](Network& net) -> long { return net.count_nodes(); },
                     kChainLength + 1},
        DeepWalkCase{"Levels",
                     [](Network& net) -> long {
                         std::vector<Node*> collected, path;
                         net.assign_levels(net.outputs[0], 0.0, collected, path);
                         const std::vector<double>& sensor = net.inputs[0]->levels;
                         return sensor.size() == 1 ? static_cast<long>(sensor[0]) : -1;
                     },
                     kChainLength},
        DeepWalkCase{"Reset",
                     [](Network& net) -> long {
                         for (Node* n : net.all_nodes)
                             n->activation_count = 1;
                         net.reset_activations();
                         return std::count_if(
                             net.all_nodes.begin(), net.all_nodes.end(),
                             [](const Node* n) { return n->activation_count == 0; });
                     },
                     kChainLength + 1},
        DeepWalkCase{"ResetCheck",
                     [](Network& net) -> long {
                         CoutCapture text;
                         net.check_activations_reset();
                         return count_lines(text.text());
                     },
                     4L * (kChainLength + 1)},
        // Depth gives up beyond 100 links by itself.
        DeepWalkCase{"Depth", [](Network& net) -> long { return net.max_depth(); }, 100}),
    [](const ::testing::TestParamInfo<DeepWalkCase>& info) { return info.param.name; });

}  // namespace
