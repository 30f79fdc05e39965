// The JSON members that files whose precompiled header declares them compiled elsewhere call
// (see json_instances.h).
#include "cmake/json_instances.h"

template class nlohmann::basic_json<>;
template class nlohmann::basic_json<nlohmann::ordered_map>;
template QUILLON_JSON_PARSE(nlohmann::json, const char*);
template QUILLON_JSON_PARSE(nlohmann::json, const std::string&);
template QUILLON_JSON_PARSE(nlohmann::json, std::string&);
template QUILLON_JSON_PARSE(nlohmann::json, std::string);
template QUILLON_JSON_PARSE(nlohmann::ordered_json, const char*);
template QUILLON_JSON_PARSE(nlohmann::ordered_json, const std::string&);
template QUILLON_JSON_PARSE(nlohmann::ordered_json, std::string&);
template QUILLON_JSON_PARSE(nlohmann::ordered_json, std::string);
