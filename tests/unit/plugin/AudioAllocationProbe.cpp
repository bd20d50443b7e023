// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Replaces the allocation functions of the test program and counts every call made on a
// thread marked as the audio thread, and every call made while a watched busy flag is held.
// Everything goes through malloc and free, so the sanitizers still watch every block.
#include "AudioAllocationProbe.h"

#include "params/Kit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local bool audioThread = false;
std::atomic<std::size_t> audioCalls{0};
std::atomic<const orvik::Kit*> watchedKit{nullptr};
std::atomic<std::size_t> flagCalls{0};

void count() noexcept {
    if (audioThread) {
        audioCalls.fetch_add(1);
    }
    const orvik::Kit* kit = watchedKit.load();
    if (kit != nullptr && kit->isLocked()) {
        flagCalls.fetch_add(1);
    }
}

void* allocate(std::size_t size) noexcept {
    count();
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* p) noexcept {
    if (p != nullptr) {
        count();
    }
    std::free(p);
}

void* allocateOrThrow(std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
} // namespace

namespace orvik::test {
void markAudioThread(bool on) {
    audioThread = on;
}
std::size_t audioThreadAllocatorCalls() {
    return audioCalls.load();
}
void watchBusyFlag(const Kit* kit) {
    watchedKit.store(kit);
    flagCalls.store(0);
}
std::size_t callsUnderBusyFlag() {
    return flagCalls.load();
}
} // namespace orvik::test

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
