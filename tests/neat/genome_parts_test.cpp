/*
 * Tests the pieces a genome is made of: Trait mutation and averaging, Node activation history,
 * links, reset and printing, Gene printing and copying, Innovation records and Link trait
 * parameters. Behaviour that uses the shared random generator is pinned down by reseeding it, then
 * counting or replaying the values a call uses. Tests that change the global mutation parameters
 * run in a fixture that restores them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "neat/Gene.h"
#include "neat/Innovation.h"
#include "neat/Link.h"
#include "neat/Node.h"
#include "neat/Trait.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;

// How many values of the generator an action draws: the position, counted from the seed, of the
// four values that follow it.
int draws_made_by(void (*action)(Trait&), Trait& trait) {
    // Both runs reseed with 99, so the values drawn after the action and the sliding window come
    // from the same sequence.
    seed_random(99);
    action(trait);
    const std::vector<int> after = {random_int(), random_int(), random_int(), random_int()};
    seed_random(99);
    std::vector<int> window = {random_int(), random_int(), random_int(), random_int()};
    int count = 0;
    // Each step slides the window one draw further. For example, if the action draws 8 values,
    // after holds draws 9 to 12, and the window reaches them after 8 shifts, so 8 is returned. The
    // cap of 1000 stops the loop if no match is found.
    while (window != after && count < 1000) {
        window.erase(window.begin());
        window.push_back(random_int());
        ++count;
    }
    return count;
}

// TearDown calls reset_neat_parameters, so the threshold and power set by one test do not carry
// into the next.
class TraitMutation : public ::testing::Test {
  protected:
    void TearDown() override { reset_neat_parameters(); }
};

// With the threshold at 1 no parameter changes, but each of the 8 parameters still uses one draw
// for its test. Power 5 makes any change that did happen large enough to show.
TEST_F(TraitMutation, ThresholdAtOneOrAboveChangesNothingAndDrawsOncePerParameter) {
    trait_mutation_threshold = 1.0;
    trait_mutation_power = 5.0;
    Trait trait(1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8);
    const Trait before = trait;
    EXPECT_EQ(draws_made_by([](Trait& t) { t.mutate(); }, trait), 8);
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i)
        EXPECT_EQ(trait.params[i], before.params[i]);
}

// With the threshold at -1 every parameter changes. Each one uses three draws: the threshold test,
// a sign and an amount, so 8 times 3 gives 24.
TEST_F(TraitMutation, ThresholdBelowZeroChangesEveryParameterWithThreeDrawsEach) {
    trait_mutation_threshold = -1.0;
    trait_mutation_power = 0.5;
    Trait trait(1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(draws_made_by([](Trait& t) { t.mutate(); }, trait), 24);

    // Replay the draws to hold the formula: sign, then amount, times the power.
    seed_random(99);
    std::vector<double> expected;
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i) {
        // This first draw is the one tested against the threshold; the replay throws it away.
        random_uniform();
        const int sign = random_sign();
        // Each parameter starts at 1, so the expected value is 1 plus the amount times the sign
        // times the power of 0.5.
        expected.push_back(1.0 + random_uniform() * sign * 0.5);
    }
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i)
        EXPECT_DOUBLE_EQ(trait.params[i], expected[i]);
}

// Power 0 makes every change add nothing, so only the clamp can move -0.5. It stays when the
// parameter is not chosen for a change, and becomes 0 when it is.
TEST_F(TraitMutation, NegativeParameterIsClampedOnlyWhenDrawnForAChange) {
    trait_mutation_power = 0.0;
    trait_mutation_threshold = 1.0;
    Trait untouched(1, -0.5, 0, 0, 0, 0, 0, 0, 0);
    untouched.mutate();
    EXPECT_EQ(untouched.params[0], -0.5);

    trait_mutation_threshold = -1.0;
    Trait changed(1, -0.5, 0, 0, 0, 0, 0, 0, 0);
    changed.mutate();
    EXPECT_EQ(changed.params[0], 0.0);
}

// Two huge parameters of one sign average to one of their size, not to the infinity of their sum.
TEST(Trait, AverageKeepsTheFirstIdAndMeansTheParameters) {
    Trait a(3, 1, 2, 3, 4, 5, 1.7e308, -1.7e308, 8);
    Trait b(9, 3, 2, 1, 0, -5, 1.5e308, -1.7e308, 9);
    Trait mean(&a, &b);
    EXPECT_EQ(mean.trait_id, 3);
    // Parameters 1 to 5 are plain means, for example 5 and -5 give 0. Parameter 6 averages 1.7e308
    // and 1.5e308 to 1.6e308, even though their sum is beyond the largest double.
    const double expected[] = {2, 2, 2, 2, 0, 1.6e308, -1.7e308, 8.5};
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i)
        EXPECT_DOUBLE_EQ(mean.params[i], expected[i]) << "parameter " << i + 1;
}

// active_output returns the activation only once activation_count is at least 1.
// delayed_active_output returns last_activation only from a count of 2; until then both return 0.
TEST(Node, ActiveOutputsWaitForTheNodeToHaveFired) {
    Node neuron(NEURON, 1);
    neuron.activation = 0.7;
    neuron.last_activation = 0.3;
    EXPECT_EQ(neuron.active_output(), 0.0);
    neuron.activation_count = 1;
    EXPECT_EQ(neuron.active_output(), 0.7);
    EXPECT_EQ(neuron.delayed_active_output(), 0.0);
    neuron.activation_count = 2;
    EXPECT_EQ(neuron.delayed_active_output(), 0.3);
}

// Each load on a sensor shifts activation into last_activation, and last_activation into
// last_activation2, then adds one to the count. Loading 1, 2, 3 therefore leaves 3, 2, 1 and a
// count of 3.
TEST(Node, SensorLoadsShiftTheHistoryAndNeuronsIgnoreThem) {
    Node sensor(SENSOR, 1, INPUT);
    for (double v : {1.0, 2.0, 3.0})
        EXPECT_TRUE(sensor.load_value(v));
    EXPECT_EQ(sensor.activation, 3.0);
    EXPECT_EQ(sensor.last_activation, 2.0);
    EXPECT_EQ(sensor.last_activation2, 1.0);
    EXPECT_EQ(sensor.activation_count, 3);

    Node neuron(NEURON, 2);
    // A neuron refuses the load, returns false, and keeps its activation and count at zero.
    EXPECT_FALSE(neuron.load_value(5.0));
    EXPECT_EQ(neuron.activation, 0.0);
    EXPECT_EQ(neuron.activation_count, 0);
}

TEST(Node, DeletingNetworkNodesDeletesEveryLinkOnce) {
    // Outgoing lists are not owned: under the leak and double-free checks this is the proof.
    auto* a = new Node(SENSOR, 1, INPUT);
    auto* b = new Node(NEURON, 2);
    auto* c = new Node(NEURON, 3, OUTPUT);
    // add_incoming stores a new link in the target's incoming list and the source's outgoing list.
    // A third argument of true marks the link recurrent, and the trait is left null.
    b->add_incoming(a, 0.5);
    c->add_incoming(b, 0.25, true);
    c->add_incoming(a, 1.0);
    ASSERT_EQ(a->outgoing.size(), 2u);
    EXPECT_EQ(c->incoming[0]->in_node, b);
    EXPECT_TRUE(c->incoming[0]->is_recurrent);
    EXPECT_EQ(c->incoming[0]->trait, nullptr);
    // Both lists hold the same Link pointer, so exactly one side may delete it.
    EXPECT_EQ(a->outgoing[1], c->incoming[1]);
    delete a;
    delete b;
    delete c;
}

// a and b form a loop, with b feeding a through a recurrent link. Resetting the output must still
// reach s and a through incoming links, clear all three, and stop.
TEST(Node, ResetClearsEveryFiredSourceOnceEvenAroundALoop) {
    Node s(SENSOR, 1, INPUT), a(NEURON, 2), b(NEURON, 3, OUTPUT);
    a.add_incoming(&s, 1.0);
    a.add_incoming(&b, 1.0, true);
    b.add_incoming(&a, 1.0);
    for (Node* n : {&s, &a, &b}) {
        n->activation_count = 2;
        n->activation = n->last_activation = n->last_activation2 = 0.5;
    }
    b.reset_activation();
    for (Node* n : {&s, &a, &b}) {
        EXPECT_EQ(n->activation_count, 0);
        EXPECT_EQ(n->activation, 0.0);
        EXPECT_EQ(n->last_activation, 0.0);
        EXPECT_EQ(n->last_activation2, 0.0);
    }
}

// s is linked into out twice, but seen ends holding s only once, so the second link does not visit
// it again.
TEST(Node, CheckResetReportsLeftoversAndVisitsEachSourceOnce) {
    Node s(SENSOR, 1, INPUT), out(NEURON, 2, OUTPUT);
    out.add_incoming(&s, 1.0);
    out.add_incoming(&s, 2.0);
    s.activation_count = 1;
    std::vector<Node*> seen;
    CoutCapture capture;
    out.check_reset(seen);
    // out reports its four values even though all are zero. The source's lines carry a leading "s"
    // and are followed by one more count line.
    const std::string expected =
        "ALERT: (N2, step 0:0) has activation count 0\n"
        "ALERT: (N2, step 0:0) has activation  0\n"
        "ALERT: (N2, step 0:0) has last_activation  0\n"
        "ALERT: (N2, step 0:0) has last_activation2  0\n"
        "sALERT: (S1, step 1:0) has activation count 1\n"
        "sALERT: (S1, step 1:0) has activation  0\n"
        "sALERT: (S1, step 1:0) has last_activation  0\n"
        "sALERT: (S1, step 1:0) has last_activation2  0\n"
        "ALERT: (S1, step 1:0) has activation count 1\n";
    EXPECT_EQ(capture.text(), expected);
    EXPECT_EQ(seen, std::vector<Node*>{&s});
}

TEST(Node, DebugPrintGoesToStandardOutputInItsShortForm) {
    Node sensor(SENSOR, 3, INPUT);
    sensor.load_value(0.1);
    sensor.load_value(0.5);
    Node odd(7, 4);
    std::ostringstream given;
    CoutCapture capture;
    // Node's operator<< writes to the captured standard output, not to the stream it is given, but
    // it returns that stream so chaining still works. The node with type 7 prints nothing.
    std::ostream& returned = given << sensor << odd << Node(NEURON, 5);
    EXPECT_EQ(&returned, &given);
    EXPECT_EQ(given.str(), "");
    // "step 2:0.5" is the sensor's activation count after two loads, then its last loaded value.
    EXPECT_EQ(capture.text(), "(S3, step 2:0.5)(N5, step 0:0)");
}

// Gene printing also goes to captured output and accepts an object or a pointer. A trait adds
// "Link's trait_id"; disabled and recurrent genes add suffixes.
TEST(Gene, DebugPrintShowsItsFlagsAndTrait) {
    Node in(SENSOR, 1, INPUT), out(NEURON, 4, OUTPUT);
    Trait trait(2, 0, 0, 0, 0, 0, 0, 0, 0);
    Gene plain(0.5, &in, &out, false, 3, 0.25);
    Gene marked(&trait, -1.5, &out, &out, true, 7, 0);
    marked.enabled = false;
    std::ostringstream given;
    CoutCapture capture;
    given << plain << &marked;
    EXPECT_EQ(given.str(), "");
    EXPECT_EQ(capture.text(),
              "[Link (1, 4) INNOV (3, 0.25) Weight 0.5]\n"
              "[Link (4, 4) INNOV (7, 0) Weight -1.5 Link's trait_id 2-DISABLED-RECUR]\n");
}

// The copy keeps the weight, recurrent flag, innovation number, mutation number and disabled
// state. It gets its own Link that points at the trait and nodes it was given.
TEST(Gene, CopyOntoOtherNodesKeepsMarkingsAndOwnsANewLink) {
    Node a(SENSOR, 1), b(NEURON, 2), c(SENSOR, 1), d(NEURON, 2);
    Trait t1(1, 0, 0, 0, 0, 0, 0, 0, 0), t2(1, 0, 0, 0, 0, 0, 0, 0, 0);
    Gene original(&t1, 0.75, &a, &b, true, 12, 0.5);
    original.enabled = false;
    Gene copy(&original, &t2, &c, &d);
    EXPECT_NE(copy.link, original.link);
    EXPECT_EQ(copy.link->in_node, &c);
    EXPECT_EQ(copy.link->out_node, &d);
    EXPECT_EQ(copy.link->trait, &t2);
    EXPECT_EQ(copy.link->weight, 0.75);
    EXPECT_TRUE(copy.link->is_recurrent);
    EXPECT_FALSE(copy.link->is_time_delayed);
    EXPECT_EQ(copy.innovation_number, 12);
    EXPECT_EQ(copy.mutation_number, 0.5);
    EXPECT_FALSE(copy.enabled);
}

// The six-number constructor makes a NEW_NODE record. The five-argument form, with an optional
// recurrent flag, makes a NEW_LINK record. Fields that belong to the other kind stay zero or
// false.
TEST(Innovation, EachKindFillsOnlyItsOwnFields) {
    Innovation node(1, 4, 10.0, 11.0, 5, 3.0);
    EXPECT_EQ(node.kind, NEW_NODE);
    EXPECT_EQ(node.innovation_number2, 11);
    EXPECT_EQ(node.new_node_id, 5);
    EXPECT_EQ(node.old_innovation_number, 3);
    EXPECT_EQ(node.new_weight, 0.0);
    EXPECT_EQ(node.new_trait_index, 0);
    EXPECT_FALSE(node.recurrent);

    Innovation link(2, 4, 12.0, 0.5, 1);
    Innovation loop(4, 4, 13.0, -0.5, 0, true);
    EXPECT_EQ(link.kind, NEW_LINK);
    EXPECT_EQ(link.new_weight, 0.5);
    EXPECT_EQ(link.new_trait_index, 1);
    EXPECT_EQ(link.innovation_number2, 0.0);
    EXPECT_EQ(link.new_node_id, 0);
    EXPECT_FALSE(link.recurrent);
    EXPECT_TRUE(loop.recurrent);
    EXPECT_TRUE(new_innovation_list().empty());
}

// copy_trait_params copies the trait's eight parameters into the link; a null trait sets all of
// them to zero.
TEST(Link, TraitParametersAreCopiedOrZeroed) {
    Trait trait(1, 1, 2, 3, 4, 5, 6, 7, 8);
    Link link(1.0, nullptr, nullptr, false, &trait);
    link.copy_trait_params(&trait);
    EXPECT_EQ(link.trait_params[7], 8.0);
    link.copy_trait_params(nullptr);
    for (double p : link.trait_params)
        EXPECT_EQ(p, 0.0);
}

}  // namespace
