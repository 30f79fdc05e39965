#pragma once

// The driver of a fuzz smoke run, shared by the socket library's and the application's targets:
// the hand-made edge inputs of each target first, then inputs from a seeded generator until the
// time is up; or, with --write-corpus, the edge inputs as seed files for libFuzzer.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_smoke {

using Bytes = std::vector<std::uint8_t>;

template <class Generator, class Edge>
struct Target {
    const char* name;
    void (*run)(std::span<const std::uint8_t>);
    std::vector<Edge> (*edges)();
    Bytes (Generator::*generate)();
};

template <class Generator, class Edge>
int writeCorpus(const std::filesystem::path& root,
                std::span<const Target<Generator, Edge>> targets) {
    for (const auto& target : targets) {
        const auto folder = root / target.name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
            return 1;
        }
        int index = 0;
        for (const auto& edge : target.edges()) {
            std::ofstream file(folder / ("edge-" + std::to_string(index++)), std::ios::binary);
            file.write(reinterpret_cast<const char*>(edge.bytes.data()),
                       static_cast<std::streamsize>(edge.bytes.size()));
            if (!file) {
                std::fprintf(stderr, "cannot write the corpus of %s\n", target.name);
                return 1;
            }
        }
        std::printf("%s: %d seed inputs in %s\n", target.name, index, folder.c_str());
    }
    return 0;
}

//   <program> [--seconds S] [--seed N]   each target for S seconds (default 1.5)
//   <program> --write-corpus DIR          the edge inputs as seed files
template <class Generator, class Edge>
int smokeMain(int argc, char** argv, std::span<const Target<Generator, Edge>> targets,
              std::uint64_t seed) {
    double seconds = 1.5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--write-corpus" && hasValue) {
            return writeCorpus(argv[++i], targets);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--seed N] | --write-corpus DIR\n",
                         argv[0]);
            return 2;
        }
    }

    Generator generator(seed);
    std::printf("seed %llu, %.1f s per target\n", static_cast<unsigned long long>(seed), seconds);
    for (const auto& target : targets) {
        const auto edges = target.edges();
        for (const auto& edge : edges)
            target.run(edge.bytes);
        std::size_t generated = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (int batch = 0; batch < 16; ++batch, ++generated)
                target.run((generator.*target.generate)());
        }
        std::printf("%s: %zu edge inputs and %zu generated inputs kept every invariant\n",
                    target.name, edges.size(), generated);
    }
    return 0;
}

}  // namespace fuzz_smoke
