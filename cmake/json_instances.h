#pragma once

// The two JSON types, and the parse calls files make most, are compiled once (json_instances.cpp)
// instead of in every file that uses them: their members are most of what a file spends on JSON.
// Only the precompiled header brings this in, so a file still includes <nlohmann/json.hpp>.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#define QUILLON_JSON_PARSE(json, input) \
    json json::parse<input>(std::add_rvalue_reference_t<input>, json::parser_callback_t, bool, bool)

extern template class nlohmann::basic_json<>;
extern template class nlohmann::basic_json<nlohmann::ordered_map>;
extern template QUILLON_JSON_PARSE(nlohmann::json, const char*);
extern template QUILLON_JSON_PARSE(nlohmann::json, const std::string&);
extern template QUILLON_JSON_PARSE(nlohmann::json, std::string&);
extern template QUILLON_JSON_PARSE(nlohmann::json, std::string);
extern template QUILLON_JSON_PARSE(nlohmann::ordered_json, const char*);
extern template QUILLON_JSON_PARSE(nlohmann::ordered_json, const std::string&);
extern template QUILLON_JSON_PARSE(nlohmann::ordered_json, std::string&);
extern template QUILLON_JSON_PARSE(nlohmann::ordered_json, std::string);
