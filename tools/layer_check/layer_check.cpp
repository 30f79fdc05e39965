// Fails when a file includes a header of a higher layer than its own. The layers are read from a
// file (app/layers.txt): one layer a line, lowest first, each the folders it holds.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder {
    std::string path;  // relative to the source root, with a trailing '/'
    int layer;
};

std::vector<Folder> readLayers(const fs::path& file) {
    std::vector<Folder> folders;
    std::ifstream in(file);
    std::string line;
    int layer = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        for (std::string folder; words >> folder;)
            folders.push_back({folder + "/", layer});
        ++layer;
    }
    // The longest folder that holds a file decides.
    std::sort(folders.begin(), folders.end(),
              [](const Folder& a, const Folder& b) { return a.path.size() > b.path.size(); });
    return folders;
}

std::optional<Folder> layerOf(const std::vector<Folder>& folders, const std::string& path) {
    for (const Folder& f : folders)
        if (path.starts_with(f.path)) return f;
    return std::nullopt;
}

bool isChecked(const std::string& path) {
    return path.find("/tests/") == std::string::npos && path.find("/fuzz/") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: layer_check SOURCE_ROOT LAYERS_FILE\n";
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<Folder> folders = readLayers(argv[2]);
    if (folders.empty()) {
        std::cerr << "layer_check: no layers in " << argv[2] << "\n";
        return 2;
    }
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    int violations = 0;
    int files = 0;
    for (const Folder& top : folders) {
        const fs::path dir = root / top.path;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            const auto own = layerOf(folders, path);
            // Visited once, from the folder that owns it.
            if (!own || own->path != top.path || !isChecked(path)) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                // Only a line that can be an include meets the (slow) regular expression.
                if (line.find("include") == std::string::npos) continue;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const auto target = layerOf(folders, m[1].str());
                if (!target || target->layer <= own->layer) continue;
                ++violations;
                std::cout << path << ":" << number << ": includes " << m[1].str() << " of "
                          << target->path << ", a higher layer than " << own->path << "\n";
            }
        }
    }
    std::cout << "layer_check: " << files << " files, " << violations
              << " includes of a higher layer\n";
    return violations == 0 ? 0 : 1;
}
