// Helpers for the layered-network tests: steering the thread's generator to known draws, weight
// files in memory, and captured standard output.
#ifndef TARVO_TESTS_LAYERED_NET_LAYERED_TEST_SUPPORT_H
#define TARVO_TESTS_LAYERED_NET_LAYERED_TEST_SUPPORT_H

#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

class LayeredNet;

namespace layered_test {

// Seeds the generator so that its next two draws are exactly first and second. False when no
// state of the generator gives that pair.
bool seedForDraws(int first, int second);

// Seeds the generator with the smallest seed whose next `count` draws satisfy accept.
void seedWhere(int count, const std::function<bool(const std::vector<int>&)>& accept);

// (r1 - r2) / 32767 and ((r1 - r2) / 32767 + 1) / 2, in single precision.
float difference(int r1, int r2);
float fraction(int r1, int r2);

// An anonymous temporary file holding text, positioned at its start. The caller closes it.
FILE* fileWith(const std::string& text);
// Everything written to a file, read back from its start.
std::string contentsOf(FILE* file);
std::string savedText(const LayeredNet& net);

// A weight file of the given shape (hiddenSpec = {H, sizes...}) in which every weight is `weight`.
std::string uniformWeightFile(int numInputs, const std::vector<int>& hiddenSpec, int numOutputs,
                              const std::string& weight);

std::string readFixture(const std::string& name);

// Every weight of a network's neurons in construction order.
std::vector<float> neuronWeights(const LayeredNet& net);

// Redirects std::cout into a string for the capture's lifetime.
class CoutCapture {
  public:
    CoutCapture() : mPrevious(std::cout.rdbuf(mBuffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(mPrevious); }
    std::string text() const { return mBuffer.str(); }

  private:
    std::ostringstream mBuffer;
    std::streambuf* mPrevious;
};

}  // namespace layered_test

#endif
