// Fails when a notification is posted or observed by a literal name, when a topic is declared
// outside the topic table, or when an observer is removed by hand instead of by its subscription.
// The centre's own folder, which holds the table and the raw layer, is left out.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule {
    std::regex pattern;
    const char* what;
    bool testsToo;  // tests may declare topics of their own
    // Words every match holds: a file without any of them is not searched, as a regular
    // expression over every file is slow (a minute in a sanitized build).
    std::vector<std::string> words;
};

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: quillon_topic_check <source root>\n";
        return 2;
    }
    const fs::path root = argv[1];
    const Rule rules[] = {
        {std::regex(R"((postNotification|addObserver|observeRaw)\(\s*")"),
         "a notification name given as a literal",
         true,
         {"postNotification", "addObserver", "observeRaw"}},
        {std::regex(R"(\b(removeCallback|removeNotification)\()"),
         "an observer removed by hand instead of ending its subscription",
         true,
         {"removeCallback", "removeNotification"}},
        {std::regex(R"(\bTopic<[^;{]*>\s+\w+\s*\{\s*")"),
         "a topic declared outside the table",
         false,
         {"Topic<"}},
    };
    int faults = 0;
    for (const char* top : {"app", "bench"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() ||
                (path.extension() != ".cpp" && path.extension() != ".h"))
                continue;
            const std::string rel = fs::relative(path, root).generic_string();
            if (rel.starts_with("app/NetModule/events/")) continue;
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const bool isTest = rel.find("/tests/") != std::string::npos;
            for (const Rule& rule : rules) {
                if (isTest && !rule.testsToo) continue;
                if (std::none_of(rule.words.begin(), rule.words.end(), [&](const std::string& w) {
                        return text.find(w) != std::string::npos;
                    }))
                    continue;
                for (auto it = std::sregex_iterator(text.begin(), text.end(), rule.pattern);
                     it != std::sregex_iterator(); ++it) {
                    std::cerr << rel << ":" << lineOf(text, it->position()) << ": " << rule.what
                              << "\n";
                    ++faults;
                }
            }
        }
    }
    if (faults)
        std::cerr << faults << " notification fault(s); use the topics of "
                  << "app/NetModule/events/topics.h and hold the subscription\n";
    return faults ? 1 : 0;
}
