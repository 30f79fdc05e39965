#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// The levels an outside analyst feed publishes for one product.
struct STTCPointData {
    double fResistance3 = 0;
    double fResistance2 = 0;
    double fResistance1 = 0;
    double fSupport1 = 0;
    double fSupport2 = 0;
    double fSupport3 = 0;
    double fLast = 0;
    double fPivot = 0;
    bool bArrowUp = true;
    std::vector<std::string> vtParagraph;

    // Up when the last price is at or above the pivot; a level that is not a number points down.
    void updateArrowState() { bArrowUp = fLast >= fPivot; }
};

// The pivot-level feed: one XML document per product, fetched with the installation's access
// token and kept per instrument code. The token is a setting and never reaches a log line.
class TCPointData : public engine::Singleton<TCPointData> {
  public:
    static constexpr const char* kUrlKey = "TcPointURL1";
    static constexpr const char* kDollarIndexUrlKey = "TcPointURL2";
    static constexpr const char* kTokenKey = "TcPointToken";
    static constexpr const char* kDefaultToken = "";
    // The feed's product that has its own address.
    static constexpr const char* kDollarIndexProduct = "USDX";
    // The installation's table of instrument codes and feed products.
    static constexpr const char* kProductTableKey = "strTcPointConfig";

    TCPointData();

    // The feed's product name of an instrument code, empty when it has none.
    std::string getTCCode(const std::string& code) const;
    const STTCPointData* getTcPointData(const std::string& code) const;
    void requestToPointHtml(const std::string& code);
    // Asks for the installation's product table; a readable one replaces the codes known.
    void requestProductTable();
    // {"products": [{"code": instrument code, "product": feed product name}, ...]}. False, with
    // the table unchanged, when the document holds no usable entry.
    bool readProductTable(std::string_view json);
    // Parses a feed reply and applies it to the code's entry. False when the reply is not
    // well-formed XML (nothing changes) or the reading stopped at a missing element or a level
    // that is not a number (levels set before the fault stay).
    bool readTCData(std::string_view xml, const std::string& code);

    bool bPanelShowing = false;
    std::map<std::string, std::string> mapTCCode;
    std::map<std::string, STTCPointData> mapTCPoint;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
