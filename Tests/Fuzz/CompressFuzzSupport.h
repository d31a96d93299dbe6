#pragma once
// Shared by the two decoder targets: the streaming decoder driven in pieces,
// and seeds made by the encoder.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpDict2.h"

#include <cstring>
#include <memory>

namespace CompressFuzz {

struct Decoded {
    bool done = false;
    bool corrupt = false;
    FuzzBytes output;
};

// Feeds the stream in pieces of the given sizes (cycling, 0 for all at once)
// and output space likewise, each in buffers of exactly that size so that
// the address sanitizer sees any access beyond them.
inline Decoded DecodeStream(const uint8_t* stream, size_t size, uint32_t total, const uint8_t* inSteps,
                            const uint8_t* outSteps, uint32_t stepCount) {
    auto state = std::make_unique<CmpDict2State>();
    CmpDict2Reset(state.get());
    state->totalUncompressedSize = total;
    Decoded result;
    FuzzBytes pending;
    size_t fed = 0;
    const size_t maxCalls = 4 * (size + total) + 64;
    for (size_t call = 0; call < maxCalls; ++call) {
        const uint32_t inStep = stepCount ? inSteps[call % stepCount] : 0;
        const size_t piece = inStep ? std::min<size_t>(inStep, size - fed) : size - fed;
        pending.insert(pending.end(), stream + fed, stream + fed + piece);
        fed += piece;
        const bool final = fed == size;
        std::unique_ptr<uint8_t[]> in(new uint8_t[pending.size() + 1]);
        if (!pending.empty())
            memcpy(in.get(), pending.data(), pending.size());
        const uint32_t outStep = stepCount ? outSteps[call % stepCount] : 0;
        const uint32_t space = outStep ? outStep : total;
        std::unique_ptr<uint8_t[]> out(new uint8_t[space + 1]);
        state->input = in.get();
        state->inputBytes = static_cast<uint32_t>(pending.size());
        state->output = out.get();
        state->outputBytes = space;
        const int r = CmpDict2Decode(state.get(), final);
        FUZZ_CHECK(state->outputBytes <= space && state->inputBytes <= pending.size());
        const uint32_t produced = space - state->outputBytes;
        const size_t consumed = pending.size() - state->inputBytes;
        FUZZ_CHECK(state->output == out.get() + produced && state->input == in.get() + consumed);
        result.output.insert(result.output.end(), out.get(), out.get() + produced);
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(consumed));
        FUZZ_CHECK(state->bytesProduced == result.output.size() && result.output.size() <= total);
        if (!r) {
            FUZZ_CHECK(CmpDict2Decode(state.get(), final) == 0);
            result.corrupt = true;
            return result;
        }
        if (CmpDict2IsDone(state.get())) {
            FUZZ_CHECK(result.output.size() == total);
            // Input the pieces have not given yet is what a whole call
            // finds left over: the stream is corrupt then, as fed whole.
            if (fed < size || !pending.empty()) {
                pending.insert(pending.end(), stream + fed, stream + size);
                fed = size;
                state->input = pending.data();
                state->inputBytes = static_cast<uint32_t>(pending.size());
                state->output = out.get();
                state->outputBytes = 0;
                if (!CmpDict2Decode(state.get(), 1)) {
                    result.corrupt = true;
                    return result;
                }
            }
            result.done = true;
            return result;
        }
        if (final && !produced && !consumed)
            return result;
    }
    return result;
}

// Sample data: text, runs, a repeating pattern and noise.
inline std::vector<std::pair<std::string, FuzzBytes>> Samples() {
    std::vector<std::pair<std::string, FuzzBytes>> samples;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "The harbour gate opens at dawn; the guards change at noon. ";
    samples.push_back({"text", FuzzText(text)});
    FuzzBytes runs(900, 'a');
    runs.insert(runs.end(), 300, 0);
    samples.push_back({"runs", runs});
    FuzzBytes pattern;
    for (uint32_t i = 0; i < 1500; ++i)
        pattern.push_back(static_cast<uint8_t>((i * 7) % 13 + (i / 200)));
    samples.push_back({"pattern", pattern});
    FuzzBytes noise;
    uint32_t x = 12345;
    for (uint32_t i = 0; i < 400; ++i) {
        x = x * 1103515245 + 12345;
        noise.push_back(static_cast<uint8_t>(x >> 16));
    }
    samples.push_back({"noise", noise});
    // Noise that repeats compresses, so its blocks carry near-flat literal
    // codes instead of being stored whole.
    FuzzBytes repeated;
    for (uint32_t i = 0; i < 16384; ++i) {
        x = x * 1103515245 + 12345;
        repeated.push_back(static_cast<uint8_t>(x >> 16));
    }
    const FuzzBytes once = repeated;
    repeated.insert(repeated.end(), once.begin(), once.end());
    samples.push_back({"noise-repeated", repeated});
    return samples;
}

// The encoder's output of source (against old, for the delta method).
inline FuzzBytes Compress(const FuzzBytes& source, const FuzzBytes& old) {
    FuzzBytes out(source.size());
    uint32_t bytes = 0;
    uint32_t usedOld = 0;
    CmpCompress(out.data(), &bytes, source.data(), static_cast<uint32_t>(source.size()),
                old.empty() ? nullptr : old.data(), static_cast<uint32_t>(old.size()), 0, &usedOld);
    out.resize(bytes);
    return out;
}

}  // namespace CompressFuzz
