// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "host/PluginHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace orvik {

namespace {

// The host whose entry call is running on this thread: during construction
// the plug-in calls back before its record can carry the host pointer.
thread_local PluginHost* instantiatingHost = nullptr;

// textRequest fills its buffer with this byte before the call, so the last byte that differs
// afterwards marks how far the plug-in wrote.
constexpr char TEXT_FILL = '\x5a';
// Bounds the channel counts a plug-in reports, so a wild value cannot drive the buffer allocation.
constexpr VstInt32 MAX_CHANNELS = 64;
constexpr const char* HOST_VENDOR = "ORVIK developers";
constexpr const char* HOST_PRODUCT = "ORVIK test host";
constexpr VstIntPtr HOST_VENDOR_VERSION = 1;

} // namespace

PluginHost::PluginHost() {
    // Starting answers to audioMasterCanDo; setHostCanDo overrides them or adds others.
    hostCanDo_["sendVstEvents"] = 1;
    hostCanDo_["sendVstMidiEvent"] = 1;
}

PluginHost::~PluginHost() {
    unload();
}

// The earlier plug-in goes first, so a failed load leaves no entry point and instantiate refuses
// until a load succeeds.
bool PluginHost::load(const std::string& path) {
    unload();
    if (!library_.open(path)) {
        error_ = library_.error();
        return false;
    }
    void* address = library_.symbol("VSTPluginMain");
    if (address == nullptr) {
        // Older VST 2 plug-ins export their entry point under this name.
        address = library_.symbol("main");
    }
    if (address == nullptr) {
        error_ = "no VSTPluginMain or main in " + path;
        library_.close();
        return false;
    }
    entry_ = reinterpret_cast<EntryPoint>(address);
    return true;
}

// Needs a successful load. An instance that is still open is closed first; after a failure the
// library stays loaded, so the call can be repeated.
AEffect* PluginHost::instantiate() {
    if (entry_ == nullptr) {
        error_ = "no plug-in loaded";
        return nullptr;
    }
    if (effect_ != nullptr) {
        closeEffect();
    }
    // Saved and put back rather than cleared, so an entry call nested inside another host's on the
    // same thread returns the outer host its callbacks.
    PluginHost* previous = instantiatingHost;
    instantiatingHost = this;
    AEffect* e = entry_(&PluginHost::hostCallback);
    instantiatingHost = previous;
    if (e == nullptr) {
        error_ = "the entry point answered null";
        return nullptr;
    }
    if (e->magic != kEffectMagic) {
        error_ = "the entry point answered a record without the VstP magic";
        return nullptr;
    }
    // From here on callbacks find this host through the record, whichever thread they come from.
    e->user = this;
    effect_ = e;
    return e;
}

bool PluginHost::open(const std::string& path) {
    return load(path) && instantiate() != nullptr;
}

// The order matters: the dispatcher that handles effClose lives in the library, so the instance
// must be closed before the library is, and the entry address is dropped because it would dangle.
void PluginHost::unload() {
    if (effect_ != nullptr) {
        closeEffect();
    }
    entry_ = nullptr;
    library_.close();
}

void PluginHost::setHostCanDo(const std::string& text, VstIntPtr answer) {
    hostCanDo_[text] = answer;
}

// Returns a copy made under the lock, so the caller can walk it while the plug-in goes on
// recording calls.
std::vector<HostCall> PluginHost::calls() const {
    std::lock_guard<std::mutex> guard(callsMutex_);
    return calls_;
}

std::size_t PluginHost::countCalls(VstInt32 opcode) const {
    std::lock_guard<std::mutex> guard(callsMutex_);
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [opcode](const HostCall& c) { return c.opcode == opcode; }));
}

void PluginHost::clearCalls() {
    std::lock_guard<std::mutex> guard(callsMutex_);
    calls_.clear();
}

// Static because the plug-in takes a plain function pointer. A call that matches no host, with
// neither a user pointer nor an entry call running on this thread, is answered 0.
VstIntPtr VSTCALLBACK PluginHost::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                               VstIntPtr value, void* ptr, float opt) {
    PluginHost* host = nullptr;
    if (effect != nullptr && effect->user != nullptr) {
        host = static_cast<PluginHost*>(effect->user);
    } else {
        host = instantiatingHost;
    }
    return host ? host->answer(opcode, index, value, ptr, opt) : 0;
}

VstIntPtr PluginHost::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) {
    HostCall call{opcode, index, value, opt, {}};
    if (opcode == audioMasterCanDo && ptr != nullptr) {
        // Copied into the record, so the log does not depend on the plug-in's memory after this
        // call.
        call.text = static_cast<const char*>(ptr);
    }
    {
        std::lock_guard<std::mutex> guard(callsMutex_);
        calls_.push_back(call);
    }
    switch (opcode) {
    case audioMasterVersion:
        return hostVersion_;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(hostSampleRate_);
    case audioMasterGetBlockSize:
        return hostBlockSize_;
    case audioMasterCanDo: {
        // A text not in the table answers 0, which in VST 2 means "don't know"; a firm no is -1
        // and has to be set through setHostCanDo.
        auto it = hostCanDo_.find(call.text);
        return it != hostCanDo_.end() ? it->second : 0;
    }
    case audioMasterGetVendorString:
        if (ptr != nullptr) {
            std::snprintf(static_cast<char*>(ptr), kVstMaxVendorStrLen, "%s", HOST_VENDOR);
        }
        return 1;
    case audioMasterGetProductString:
        if (ptr != nullptr) {
            std::snprintf(static_cast<char*>(ptr), kVstMaxProductStrLen, "%s", HOST_PRODUCT);
        }
        return 1;
    case audioMasterGetVendorVersion:
        return HOST_VENDOR_VERSION;
    // These are only logged and acknowledged. A resize request, for instance, leaves its index and
    // value in calls() and no window changes.
    case audioMasterAutomate:
    case audioMasterIdle:
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterSizeWindow:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    default:
        return 0;
    }
}

VstIntPtr PluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) {
    if (effect_ == nullptr) {
        return 0;
    }
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void PluginHost::closeEffect() {
    if (effect_ == nullptr) {
        return;
    }
    AEffect* e = effect_;
    // Cleared before effClose, because the plug-in usually frees its record while handling it;
    // anything that re-enters this host meanwhile finds no instance.
    effect_ = nullptr;
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

// Returns the text up to its terminator and keeps the written extent in lastTextExtent_. A plug-in
// that writes "Kick" and a zero gives a length of 4 and an extent of 5.
std::string PluginHost::textRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
    char buffer[TEXT_BUFFER_SIZE];
    std::memset(buffer, TEXT_FILL, sizeof buffer);
    dispatch(opcode, index, value, buffer);
    lastTextExtent_ = 0;
    // Scans from the end, so bytes written past the terminator count too, even with untouched
    // bytes before them.
    for (std::size_t i = sizeof buffer; i > 0; --i) {
        if (buffer[i - 1] != TEXT_FILL) {
            lastTextExtent_ = i;
            break;
        }
    }
    // A plug-in that wrote no terminator yields the whole (filled) buffer.
    const void* end = std::memchr(buffer, '\0', sizeof buffer);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer) : sizeof buffer;
    return std::string(buffer, length);
}

VstIntPtr PluginHost::canDo(const std::string& text) {
    // The dispatcher takes a writable pointer, so the plug-in gets its own terminated copy and
    // cannot alter the caller's string.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return dispatch(effCanDo, 0, 0, copy.data());
}

void PluginHost::setProgramName(const std::string& name) {
    std::vector<char> copy(name.begin(), name.end());
    copy.push_back('\0');
    dispatch(effSetProgramName, 0, 0, copy.data());
}

bool PluginHost::programNameIndexed(VstInt32 index, VstInt32 category, std::string* name) {
    char buffer[TEXT_BUFFER_SIZE] = {};
    const VstIntPtr filled = dispatch(effGetProgramNameIndexed, index, category, buffer);
    if (filled == 1 && name != nullptr) {
        // Ends a reply that filled the buffer without a terminator; name stays untouched unless
        // the plug-in answered 1.
        buffer[sizeof buffer - 1] = '\0';
        *name = buffer;
    }
    return filled == 1;
}

bool PluginHost::outputProperties(VstInt32 index, VstPinProperties* properties) {
    return dispatch(effGetOutputProperties, index, 0, properties) == 1;
}

bool PluginHost::inputProperties(VstInt32 index, VstPinProperties* properties) {
    return dispatch(effGetInputProperties, index, 0, properties) == 1;
}

// The plug-in keeps ownership of the chunk and only hands out its address, so the bytes are
// copied. The return value is the plug-in's raw answer and can be non-zero while data is empty.
VstIntPtr PluginHost::getChunk(std::vector<std::uint8_t>& data, bool isPreset) {
    void* address = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &address);
    data.clear();
    if (address != nullptr && size > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(address);
        data.assign(bytes, bytes + size);
    }
    return size;
}

VstIntPtr PluginHost::setChunk(const void* data, VstIntPtr size, bool isPreset) {
    return dispatch(effSetChunk, isPreset ? 1 : 0, size, const_cast<void*>(data));
}

VstIntPtr PluginHost::processEvents(const std::vector<MidiMessage>& messages) {
    // Sized once, since the list below holds addresses of these elements and growth would move
    // them.
    std::vector<VstMidiEvent> events(messages.size());
    // VstEvents declares two pointers; the rest follow in the same block.
    const std::size_t pointerCount = std::max<std::size_t>(messages.size(), 2);
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the block holds an array of pointers
    const std::size_t pointerBytes = pointerCount * sizeof(VstEvent*);
    // The bytes start at zero, so with a single message the second declared pointer is null. Three
    // messages take the header plus three pointers.
    std::vector<unsigned char> block(offsetof(VstEvents, events) + pointerBytes);
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<VstInt32>(messages.size());
    list->reserved = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& e = events[i];
        e.type = kVstMidiType;
        e.byteSize = kVstMidiEventByteSize;
        e.deltaFrames = messages[i].deltaFrames;
        e.midiData[0] = static_cast<char>(messages[i].status);
        e.midiData[1] = static_cast<char>(messages[i].data1);
        e.midiData[2] = static_cast<char>(messages[i].data2);
        e.midiData[3] = 0;
        list->events[i] = reinterpret_cast<VstEvent*>(&e);
    }
    return processEvents(list);
}

bool PluginHost::editGetRect(ERect* rect) {
    // The plug-in answers with a pointer to its own rectangle, which is copied out; a null rect
    // just asks whether there is one.
    ERect* plugRect = nullptr;
    const VstIntPtr ok = dispatch(effEditGetRect, 0, 0, &plugRect);
    if (ok == 0 || plugRect == nullptr) {
        return false;
    }
    if (rect != nullptr) {
        *rect = *plugRect;
    }
    return true;
}

void PluginHost::setParameter(VstInt32 index, float value) {
    if (effect_ != nullptr) {
        effect_->setParameter(effect_, index, value);
    }
}

float PluginHost::getParameter(VstInt32 index) {
    return effect_ != nullptr ? effect_->getParameter(effect_, index) : 0.0f;
}

// Rebuilds and silences every channel. The pointer tables must follow, as the old addresses die
// with the old vectors. A plug-in with no inputs and two outputs at 512 frames gets one silent
// input and two outputs of 512.
void PluginHost::prepareBuffers(VstInt32 frames) {
    const VstInt32 frameCount = std::max<VstInt32>(frames, 0);
    const VstInt32 ins = effect_ ? std::clamp<VstInt32>(effect_->numInputs, 0, MAX_CHANNELS) : 0;
    const VstInt32 outs = effect_ ? std::clamp<VstInt32>(effect_->numOutputs, 0, MAX_CHANNELS) : 0;
    // At least one channel each way, so the pointer tables are never empty.
    inputs_.assign(std::max<VstInt32>(ins, 1), std::vector<float>(frameCount, 0.0f));
    // Keeps a true count of zero, unlike the inputs: ensureBuffers compares this size with
    // numOutputs and would otherwise rebuild on every call.
    outputs_.assign(outs, std::vector<float>(frameCount, 0.0f));
    inputPointers_.clear();
    for (auto& channel : inputs_) {
        inputPointers_.push_back(channel.data());
    }
    outputPointers_.clear();
    for (auto& channel : outputs_) {
        outputPointers_.push_back(channel.data());
    }
    if (outputPointers_.empty()) {
        outputPointers_.push_back(nullptr);
    }
    bufferFrames_ = frameCount;
}

// Buffers only grow: after 512 frames a block of 256 reuses them, while 1024 or a changed output
// count rebuilds them and loses their contents.
void PluginHost::ensureBuffers(VstInt32 frames) {
    const VstInt32 outs = effect_ ? std::clamp<VstInt32>(effect_->numOutputs, 0, MAX_CHANNELS) : 0;
    if (frames > bufferFrames_ || static_cast<VstInt32>(outputs_.size()) != outs) {
        prepareBuffers(std::max(frames, bufferFrames_));
    }
}

// By VST 2 convention this call adds to the outputs, so what they already hold carries into the
// result.
void PluginHost::process(VstInt32 frames) {
    if (effect_ == nullptr || effect_->process == nullptr) {
        return;
    }
    ensureBuffers(frames);
    effect_->process(effect_, inputPointers_.data(), outputPointers_.data(), frames);
}

// By convention this one overwrites the outputs, so a value set by fillOutputs beforehand shows
// which frames were left unwritten.
void PluginHost::processReplacing(VstInt32 frames) {
    if (effect_ == nullptr || effect_->processReplacing == nullptr) {
        return;
    }
    ensureBuffers(frames);
    effect_->processReplacing(effect_, inputPointers_.data(), outputPointers_.data(), frames);
}

// Reaches only channels that already exist. Call prepareBuffers first with the largest block,
// since a later rebuild resets the value to zero.
void PluginHost::fillOutputs(float value) {
    for (auto& channel : outputs_) {
        std::fill(channel.begin(), channel.end(), value);
    }
}

} // namespace orvik
