#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// The futures margin table of the configuration file "futuCharge": per product (the code's
// letters, upper-cased) its margin rate in percent and its contract multiplier. Downloaded on
// the first question; each answer is "contractData" tagged with the instrument asked about.
class FutuChargeData : public engine::Singleton<FutuChargeData> {
  public:
    static constexpr const char* kUrlKey = "futuCharge";

    struct Entry {
        std::optional<double> margin;
        std::optional<double> contrier;
    };

    // Answers at once when the table is held, else after its download; a failed download
    // answers nothing, and the next question downloads again.
    void getFutuChargeData(const std::string& strCodeMarket);
    // The table of a downloaded body: a JSON text whose value is the table's JSON. None when
    // it does not read.
    static std::optional<std::map<std::string, Entry>> decode(std::string_view body);
    // "rb2410.SHF" and "rb888" both give "RB".
    static std::string productKey(std::string_view code);

  private:
    void answer(const std::string& strCodeMarket) const;

    std::map<std::string, Entry> table_;
    std::vector<std::string> waiting_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
