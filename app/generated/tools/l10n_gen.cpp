// Build-time generator of the text tables and the accessor `S`.
//
//   l10n_gen <data folder> <output folder>
//
// Reads messages_en.json, messages_zh_CN.json, messages_zh_TW.json and operator.json from the
// data folder and writes, below the output folder:
//   app/generated/intl/messages_<locale>.cpp  one flat array of key and text slots per locale
//   app/generated/l10n.h                       the accessor class with one getter per key
//   app/generated/l10n_getters.cpp             the getters
//
//   l10n_gen --own <data folder> <output folder>
//
// Reads own_en.json, own_zh_CN.json and own_zh_TW.json, the terminal's own texts beside the
// tables above, and writes app/generated/intl/own_<locale>.cpp and app/generated/own_texts.h
// with the getters of the sibling accessor `Own`. All three hold the same keys.
// The English table holds every key and gives every getter its default; the other two tables
// may lack keys, never add any. Keys stand in ascending byte order, so the run-time tables are
// built in one pass without sorting. "{{operator.name}}" in a text is replaced by the operator's
// value for that name (per locale when the value is an object of locales; "{{operator.name.en}}"
// names the locale); an empty value removes the line of the text that names it.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct Pair {
    std::string key;
    std::string text;
};

struct Table {
    std::string locale;
    std::vector<Pair> pairs;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "l10n_gen: " << message << '\n';
    std::exit(1);
}

Json readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {
        fail(path.string() + ": " + e.what());
    }
}

bool validKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string operatorValue(const Json& op, const std::string& name, const std::string& locale) {
    if (!op.contains(name)) fail("operator.json has no \"" + name + "\"");
    const Json& v = op.at(name);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object() && v.contains(locale) && v.at(locale).is_string()) {
        return v.at(locale).get<std::string>();
    }
    fail("operator value \"" + name + "\" has no text for " + locale);
}

std::string fillOperator(std::string text, const Json& op, const std::string& locale,
                         const std::string& key) {
    static constexpr std::string_view kOpen = "{{operator.";
    std::size_t at = 0;
    while ((at = text.find(kOpen, at)) != std::string::npos) {
        const std::size_t end = text.find("}}", at);
        if (end == std::string::npos) fail(locale + " " + key + ": unclosed operator reference");
        // "{{operator.legalName}}" takes the table's own locale, "{{operator.legalName.zh_CN}}"
        // the one named.
        std::string name = text.substr(at + kOpen.size(), end - at - kOpen.size());
        std::string valueLocale = locale;
        if (const auto dot = name.find('.'); dot != std::string::npos) {
            valueLocale = name.substr(dot + 1);
            name.resize(dot);
        }
        const std::string value = operatorValue(op, name, valueLocale);
        if (value.empty()) {
            // A detail the operator has not configured takes its whole line with it.
            const std::size_t lineStart = text.rfind('\n', at);
            const std::size_t lineEnd = text.find('\n', end);
            const std::size_t from = lineStart == std::string::npos ? 0 : lineStart;
            const std::size_t to = lineEnd == std::string::npos     ? text.size()
                                   : lineStart == std::string::npos ? lineEnd + 1
                                                                    : lineEnd;
            text.erase(from, to - from);
            at = from;
            continue;
        }
        text.replace(at, end + 2 - at, value);
        at += value.size();
    }
    return text;
}

Table readTable(const fs::path& dir, const std::string& locale, const Json& op,
                const std::string& prefix = "messages_") {
    const fs::path path = dir / (prefix + locale + ".json");
    const Json json = readJson(path);
    if (!json.is_object()) fail(path.string() + ": not an object");
    Table table{locale, {}};
    for (const auto& [key, value] : json.items()) {
        if (!validKey(key)) fail(locale + ": key \"" + key + "\" is not a name");
        if (!value.is_string()) fail(locale + " " + key + ": the text is not a string");
        if (!table.pairs.empty() && !(table.pairs.back().key < key)) {
            fail(locale + ": \"" + key + "\" stands after \"" + table.pairs.back().key +
                 "\"; keys must be unique and in ascending byte order");
        }
        table.pairs.push_back({key, fillOperator(value.get<std::string>(), op, locale, key)});
    }
    return table;
}

// A C++ string literal of UTF-8 bytes: quotes, backslashes and control characters escaped,
// everything else as it is.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\%03o", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void writeIfChanged(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream old;
            old << in.rdbuf();
            if (old.str() == content) return;
        }
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) fail("cannot write " + path.string());
}

std::string tableSource(const Table& table, const std::string& prefix = "messages_",
                        const std::string& header = "message_tables.h",
                        const std::string& function = "messageSlots_") {
    std::ostringstream s;
    s << "// Generated from " << prefix << table.locale << ".json; do not edit.\n"
      << "#include \"app/generated/intl/" << header << "\"\n\n"
      << "namespace quillon::intl {\n"
      << "namespace {\n"
      << "using namespace std::string_view_literals;\n"
      << "constexpr std::string_view kSlots[] = {\n";
    for (const Pair& p : table.pairs) {
        s << "    " << literal(p.key) << "sv, " << literal(p.text) << "sv,\n";
    }
    s << "};\n"
      << "}  // namespace\n\n"
      << "std::span<const std::string_view> " << function << table.locale
      << "() { return kSlots; }\n\n"
      << "}  // namespace quillon::intl\n";
    return s.str();
}

// Getter names are the keys, except where a key is a word of the language.
const std::set<std::string, std::less<>>& cxxWords() {
    static const std::set<std::string, std::less<>> words{
        "alignas",       "alignof",     "and",
        "and_eq",        "asm",         "auto",
        "bitand",        "bitor",       "bool",
        "break",         "case",        "catch",
        "char",          "char8_t",     "char16_t",
        "char32_t",      "class",       "compl",
        "concept",       "const",       "consteval",
        "constexpr",     "constinit",   "const_cast",
        "continue",      "co_await",    "co_return",
        "co_yield",      "decltype",    "default",
        "delete",        "do",          "double",
        "dynamic_cast",  "else",        "enum",
        "explicit",      "export",      "extern",
        "false",         "float",       "for",
        "friend",        "goto",        "if",
        "inline",        "int",         "long",
        "mutable",       "namespace",   "new",
        "noexcept",      "not",         "not_eq",
        "nullptr",       "operator",    "or",
        "or_eq",         "private",     "protected",
        "public",        "register",    "reinterpret_cast",
        "requires",      "return",      "short",
        "signed",        "sizeof",      "static",
        "static_assert", "static_cast", "struct",
        "switch",        "template",    "this",
        "thread_local",  "throw",       "true",
        "try",           "typedef",     "typeid",
        "typename",      "union",       "unsigned",
        "using",         "virtual",     "void",
        "volatile",      "wchar_t",     "while",
        "xor",           "xor_eq"};
    return words;
}

// Members of the accessor that no key may take.
const std::set<std::string, std::less<>>& accessorMembers() {
    static const std::set<std::string, std::less<>> names{
        "of", "maybeOf", "load", "lookup", "messageByName", "engine", "current"};
    return names;
}

std::string getterName(const std::string& key) {
    if (accessorMembers().count(key)) fail("key \"" + key + "\" clashes with an accessor member");
    return cxxWords().count(key) ? key + "_" : key;
}

std::string accessorHeader(const Table& en) {
    std::ostringstream s;
    s << "// Generated from messages_en.json; do not edit.\n"
      << "#pragma once\n\n"
      << "#include <optional>\n\n"
      << "#include \"app/generated/l10n/s_base.h\"\n\n"
      << "namespace quillon {\n\n"
      << "// The texts of the interface, one getter per key: the current language's text, else\n"
      << "// the English one. Keys that are words of C++ end in \"_\" (long_, short_, delete_).\n"
      << "class S : public intl::SBase {\n"
      << "  public:\n"
      << "    S() = default;\n"
      << "    explicit S(engine::Engine* engine) : SBase(engine) {}\n\n"
      << "    // The accessor of the window that holds `context`; a window whose root view has\n"
      << "    // not set up localisation is a programming error (std::logic_error).\n"
      << "    static S of(const QObject* context);\n"
      << "    static std::optional<S> maybeOf(const QObject* context);\n"
      << "    // Registers the locale's table, makes it current in this window and completes\n"
      << "    // with a new accessor.\n"
      << "    static engine::Future<S> load(const intl::LocaleId& locale);\n\n"
      << "    static constexpr std::size_t kKeyCount = " << en.pairs.size() << ";\n\n";
    for (const Pair& p : en.pairs)
        s << "    QString " << getterName(p.key) << "() const;\n";
    s << "};\n\n"
      << "}  // namespace quillon\n";
    return s.str();
}

std::string gettersSource(const Table& en) {
    std::ostringstream s;
    s << "// Generated from messages_en.json; do not edit.\n"
      << "#include \"app/generated/l10n.h\"\n\n"
      << "namespace quillon {\n\n";
    for (std::size_t i = 0; i < en.pairs.size(); ++i) {
        s << "QString S::" << getterName(en.pairs[i].key) << "() const { return textAt(" << i
          << "); }\n";
    }
    s << "\n}  // namespace quillon\n";
    return s.str();
}

std::string ownHeader(const Table& en) {
    std::ostringstream s;
    s << "// Generated from own_en.json; do not edit.\n"
      << "#pragma once\n\n"
      << "#include \"app/generated/l10n/own_base.h\"\n\n"
      << "namespace quillon {\n\n"
      << "// The terminal's own texts, one getter per key, in the window's language.\n"
      << "class Own : public intl::OwnBase {\n"
      << "  public:\n"
      << "    static constexpr std::size_t kKeyCount = " << en.pairs.size() << ";\n\n";
    for (std::size_t i = 0; i < en.pairs.size(); ++i) {
        s << "    QString " << getterName(en.pairs[i].key) << "() const { return textAt(" << i
          << "); }\n";
    }
    s << "};\n\n"
      << "}  // namespace quillon\n";
    return s.str();
}

// The own tables: every locale holds exactly the English keys, so one index reads all three.
int generateOwn(const fs::path& data, const fs::path& out) {
    const Json op = readJson(data / "operator.json");
    std::vector<Table> tables;
    for (const char* locale : {"en", "zh_CN", "zh_TW"})
        tables.push_back(readTable(data, locale, op, "own_"));
    for (const Table& t : tables) {
        if (t.pairs.size() != tables.front().pairs.size())
            fail("own_" + t.locale + ": holds other keys than own_en");
        for (std::size_t i = 0; i < t.pairs.size(); ++i) {
            if (t.pairs[i].key != tables.front().pairs[i].key)
                fail("own_" + t.locale + ": \"" + t.pairs[i].key + "\" is not own_en's \"" +
                     tables.front().pairs[i].key + "\"");
        }
        writeIfChanged(out / "app/generated/intl" / ("own_" + t.locale + ".cpp"),
                       tableSource(t, "own_", "own_tables.h", "ownSlots_"));
    }
    writeIfChanged(out / "app/generated/own_texts.h", ownHeader(tables.front()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--own") return generateOwn(argv[2], argv[3]);
    if (argc != 3) fail("usage: l10n_gen [--own] <data folder> <output folder>");
    const fs::path data = argv[1];
    const fs::path out = argv[2];
    const Json op = readJson(data / "operator.json");

    const Table en = readTable(data, "en", op);
    std::set<std::string, std::less<>> keys;
    for (const Pair& p : en.pairs)
        keys.insert(p.key);
    std::vector<Table> tables{en};
    for (const char* locale : {"zh_CN", "zh_TW"}) {
        Table t = readTable(data, locale, op);
        for (const Pair& p : t.pairs) {
            if (!keys.count(p.key))
                fail(std::string(locale) + ": \"" + p.key + "\" is not a key of the English table");
        }
        tables.push_back(std::move(t));
    }

    for (const Table& t : tables) {
        writeIfChanged(out / "app/generated/intl" / ("messages_" + t.locale + ".cpp"),
                       tableSource(t));
    }
    writeIfChanged(out / "app/generated/l10n.h", accessorHeader(en));
    writeIfChanged(out / "app/generated/l10n_getters.cpp", gettersSource(en));
    return 0;
}
