// The streaming decoder, which the archive reads with, on any compressed
// data: input is the total size (u16), four input piece sizes and four
// output space sizes, then the compressed data. Fed in pieces it stays
// within every buffer and gives what it gives fed all at once.

#include "Tests/Fuzz/CompressFuzzSupport.h"

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint32_t total = in.U16();
    uint8_t inSteps[4], outSteps[4];
    for (uint8_t& step : inSteps)
        step = in.U8();
    for (uint8_t& step : outSteps)
        step = static_cast<uint8_t>(in.U8() | 1);
    const FuzzBytes stream = in.Rest();
    if (!total)
        return;
    const CompressFuzz::Decoded whole = CompressFuzz::DecodeStream(stream.data(), stream.size(), total, nullptr,
                                                                   nullptr, 0);
    const CompressFuzz::Decoded pieces =
        CompressFuzz::DecodeStream(stream.data(), stream.size(), total, inSteps, outSteps, 4);
    FUZZ_CHECK(whole.done == pieces.done);
    if (whole.done)
        FUZZ_CHECK(whole.output == pieces.output);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (const auto& [name, source] : CompressFuzz::Samples()) {
        const FuzzBytes compressed = CompressFuzz::Compress(source, {});
        if (compressed.size() == source.size())
            continue;  // stored: the archive copies it
        FuzzBytes seed;
        FuzzPut16(&seed, static_cast<uint16_t>(source.size()));
        for (uint8_t step : {3, 7, 1, 0, 5, 200, 1, 33})
            seed.push_back(step);
        seed.insert(seed.end(), compressed.begin(), compressed.end());
        seeds->push_back({"window-" + name, seed});
    }
}
