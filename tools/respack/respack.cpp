// Builds the image pack from a folder of pictures: every .png and .jpg below the folder, named
// by its path relative to the folder ("img/close_02.png"), in name order.
//
//   quillon_respack <folder> <pack file>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/UI/common/pictures/image_pack.h"

namespace fs = std::filesystem;
using quillon::image_pack::SourceEntry;

namespace {

// The match is exact and case-sensitive: "a.png" passes, while "a.PNG" and "a.jpeg" are left out
// of the pack without a message.
bool isPicture(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".png" || ext == ".jpg";
}

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <pack file>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path out = argv[2];
    std::vector<SourceEntry> entries;
    std::error_code error;
    // Opening the root and stepping the iterator report through error instead of throwing. Either
    // failure ends the loop, and the check after it stops the run, so a partly read tree is not
    // packed.
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || !isPicture(it->path())) continue;
        // The name is worked out from the path text alone, with forward slashes on every platform:
        // root "art" and file "art/img/close_02.png" give "img/close_02.png".
        entries.emplace_back(it->path().lexically_relative(root).generic_string(),
                             readAll(it->path()));
    }
    if (error) {
        std::fprintf(stderr, "respack: cannot read %s: %s\n", root.c_str(),
                     error.message().c_str());
        return 1;
    }
    // Directory iteration order is unspecified, so sorting keeps the entry order the same between
    // runs. Names compare character by character, which puts "a10.png" before "a2.png".
    std::sort(entries.begin(), entries.end(),
              [](const SourceEntry& a, const SourceEntry& b) { return a.first < b.first; });
    std::vector<std::uint8_t> pack;
    try {
        pack = quillon::image_pack::build(entries);
    } catch (const std::length_error& e) {
        std::fprintf(stderr, "respack: %s\n", e.what());
        return 1;
    }
    // Written next to the target and renamed over it, so a reader never sees half a pack.
    fs::create_directories(out.parent_path(), error);
    // The suffix is appended to the whole name, so the temporary file shares the target's folder
    // and the rename stays within one directory.
    const fs::path temp = out.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename. A folder that could not be
        // created shows up here as a failed open, which the check on the stream below catches too.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(pack.data()),
                   static_cast<std::streamsize>(pack.size()));
        if (!file) {
            std::fprintf(stderr, "respack: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    // This call resets error, so an earlier result from creating the folders does not count as a
    // rename failure.
    fs::rename(temp, out, error);
    if (error) {
        std::fprintf(stderr, "respack: cannot replace %s: %s\n", out.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::printf("respack: %zu pictures, %zu bytes -> %s\n", entries.size(), pack.size(),
                out.c_str());
    return 0;
}
