// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Replaces the array allocation functions of the test program so a test can see how much
// memory a read asked for. Everything goes through malloc and free, so the sanitizers still
// watch every block.
#include "tests/support/SampleTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> largest{0};

void* allocate(std::size_t size) noexcept {
    std::size_t seen = largest.load();
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

namespace orvik::test {
std::size_t largestArrayAllocation() {
    return largest.load();
}
void resetLargestArrayAllocation() {
    largest.store(0);
}
} // namespace orvik::test

void* operator new[](std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
