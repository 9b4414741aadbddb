// SPDX-License-Identifier: MIT
// Prints what one operation of the evaluation types costs on this machine:
// long double and Extended80, each as a chain where every result feeds the
// next (multiply-add, division, square root), and the store of a Real48.
// Built with Emscripten it runs under node and measures the web page's types;
// on the desktop long double is the x87's. The median of five; a measurement,
// not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "machine/extended.h"
#include "machine/real48.h"

namespace {

constexpr int kChain = 4000;  // operations per call
constexpr int kCalls = 500;   // calls per timing: the JIT compiles hot functions
constexpr int kTimings = 5;

template <typename T>
[[gnu::noinline]] T MultiplyAdd(T x, T y, T z) {
  for (int i = 0; i < kChain; ++i) x = x * y + z;
  return x;
}

template <typename T>
[[gnu::noinline]] T Divide(T x, T y) {
  for (int i = 0; i < kChain; ++i) x = (x + y) / y;
  return x;
}

long double Root(long double v) {
  return std::sqrt(v);
}
Extended80 Root(Extended80 v) {
  return Sqrt(v);
}

template <typename T>
[[gnu::noinline]] T SquareRoot(T x) {
  for (int i = 0; i < kChain; ++i) x = Root(x + 1.5);
  return x;
}

template <typename T>
[[gnu::noinline]] Real48 Store(T x, T step) {
  Real48 r;
  for (int i = 0; i < kChain; ++i) {
    r = x;
    x = x + step;
  }
  return r;
}

template <typename F>
double NanosecondsPerOperation(F f) {
  std::vector<double> ns;
  for (int t = 0; t < kTimings; ++t) {
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < kCalls; ++c) f();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    ns.push_back(took.count() / (kChain * kCalls));
  }
  std::sort(ns.begin(), ns.end());
  return ns[kTimings / 2];
}

volatile double sink;
volatile long double input = 1.1L;  // read afresh by every call, so no call is hoisted

}  // namespace

int main() {
  const long double y = 0.999999L, z = 0.3L;
  const Extended80 ey = y, ez = z;
  std::printf("per operation, chained (ns)   long double   Extended80\n");
  std::printf("multiply-add                  %11.1f   %10.1f\n", NanosecondsPerOperation([&] {
                sink = static_cast<double>(MultiplyAdd(input + 0, y, z));
              }),
              NanosecondsPerOperation(
                  [&] { sink = static_cast<double>(MultiplyAdd(Extended80(input + 0), ey, ez)); }));
  std::printf("add and divide                %11.1f   %10.1f\n", NanosecondsPerOperation([&] {
                sink = static_cast<double>(Divide(input + 0, 1.0000001L));
              }),
              NanosecondsPerOperation([&] {
                sink = static_cast<double>(Divide(Extended80(input + 0), Extended80(1.0000001L)));
              }));
  std::printf("add and square root           %11.1f   %10.1f\n",
              NanosecondsPerOperation([&] { sink = static_cast<double>(SquareRoot(input + 0)); }),
              NanosecondsPerOperation(
                  [&] { sink = static_cast<double>(SquareRoot(Extended80(input + 0))); }));
  const auto read = [](Real48 r) { return static_cast<double>(static_cast<long double>(r)); };
  std::printf("store a Real48, add           %11.1f",
              NanosecondsPerOperation([&] { sink = read(Store(input + 0, 1e-9L)); }));
  std::printf("   %10.1f\n", NanosecondsPerOperation([&] {
                sink = read(Store(Extended80(input + 0), Extended80(1e-9L)));
              }));
}
