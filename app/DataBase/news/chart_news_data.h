#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

enum class ChartNewsType { Flash, FutuFlash, FutuNews, News };

// One news entry linked to a chart's instrument.
struct ChartNewsItem {
    std::int64_t offset = 0;
    QString id;
    ChartNewsType type = ChartNewsType::Flash;
    QString title;
    // The entry's moment; strTime() reads it "MM-dd HH:mm:ss" in the display time zone.
    QDateTime time;
    QString link;

    QString strTime() const;

    static ChartNewsItem fromJson(const nlohmann::ordered_json& element);
};

// The window's news of one instrument at a time, newest first, loaded page by page from the
// search service. Replies for an instrument no longer asked for are dropped, and only one older
// page is out at a time.
class ChartNewsData : public engine::Singleton<ChartNewsData> {
  public:
    std::vector<ChartNewsItem> vtNewsItem;
    bool bNoMore = false;
    // The "code.market" key of the instrument of the last request.
    std::string curStock;

    void requestData(const StockInfo& stock, bool bRequestBack = false);
    // The page's address for the instrument at the cursor.
    static std::string requestUrl(const StockInfo& stock, std::int64_t cursor);
    // The detail page of a flash, or the entry's own link; empty unless it is http or https.
    static std::string openUrl(const ChartNewsItem& item);

    // One reply; false when it was dropped or unreadable.
    bool takeReply(const std::string& codeMarket, bool bRequestBack, std::uint64_t request,
                   std::span<const std::uint8_t> body);
    bool backPagePending() const { return backPending_ != 0; }
    // The list goes and the replies still out are dropped.
    void clear();

  private:
    // The request that a reply must answer to count: the last fresh one, and the older page.
    std::uint64_t nextRequest_ = 0;
    std::uint64_t freshRequest_ = 0;
    std::uint64_t backPending_ = 0;
};

}  // namespace quillon
