// The whole-buffer decoder on any compressed data: input is the output size
// (u16), the old source's size (u16) and bytes (for the delta method), then
// the compressed data. The output stays within its size; where the
// streaming decoder also decodes window data, both give the same bytes.

#include "Tests/Fuzz/CompressFuzzSupport.h"

#include "Services/Compress/CmpDecompress.h"

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint32_t outputBytes = in.U16();
    const FuzzBytes old = in.Take(in.U16());
    const FuzzBytes compressed = in.Rest();
    if (!outputBytes)
        return;
    // Exactly sized buffers, so that the sanitizer sees any access past them.
    std::unique_ptr<uint8_t[]> output(new uint8_t[outputBytes]);
    std::unique_ptr<uint8_t[]> input(new uint8_t[compressed.size() + 1]);
    if (!compressed.empty())
        memcpy(input.get(), compressed.data(), compressed.size());
    std::unique_ptr<uint8_t[]> oldSource(old.empty() ? nullptr : new uint8_t[old.size()]);
    if (!old.empty())
        memcpy(oldSource.get(), old.data(), old.size());
    const bool ok = CmpDecompress(output.get(), outputBytes, input.get(), static_cast<uint32_t>(compressed.size()),
                                  oldSource.get(), static_cast<uint32_t>(old.size()));
    if (!ok || !old.empty() || compressed.size() == outputBytes)
        return;
    const CompressFuzz::Decoded streamed =
        CompressFuzz::DecodeStream(compressed.data(), compressed.size(), outputBytes, nullptr, nullptr, 0);
    if (streamed.done)
        FUZZ_CHECK(memcmp(streamed.output.data(), output.get(), outputBytes) == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const auto samples = CompressFuzz::Samples();
    for (const auto& [name, source] : samples) {
        const FuzzBytes compressed = CompressFuzz::Compress(source, {});
        FuzzBytes seed;
        FuzzPut16(&seed, static_cast<uint16_t>(source.size()));
        FuzzPut16(&seed, 0);
        seed.insert(seed.end(), compressed.begin(), compressed.end());
        seeds->push_back({"window-" + name, seed});
    }
    // The delta method: the text against an edited copy of itself.
    FuzzBytes edited = samples[0].second;
    for (size_t i = 0; i < edited.size(); i += 97)
        edited[i] = '#';
    const FuzzBytes& old = samples[0].second;
    const FuzzBytes delta = CompressFuzz::Compress(edited, old);
    FuzzBytes seed;
    FuzzPut16(&seed, static_cast<uint16_t>(edited.size()));
    FuzzPut16(&seed, static_cast<uint16_t>(old.size()));
    seed.insert(seed.end(), old.begin(), old.end());
    seed.insert(seed.end(), delta.begin(), delta.end());
    seeds->push_back({"delta-text", seed});
}
