#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/alerts/st_warn.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's copy of the user's alerts on the gateway. Alerts that arrive before the
// instrument catalogue is loaded wait until "finishSymbolList".
class WarnData : public engine::Singleton<WarnData> {
  public:
    WarnData();

    // While the catalogue is not loaded the alert waits; afterwards an alert of an unknown
    // instrument is dropped, one with the same code key and alert id is replaced in place, any
    // other is appended. Posts nothing.
    void addWarnData(std::shared_ptr<STWarn> warn);
    // Replaces the alert with the same id (code key not compared) or appends it; when the
    // catalogue knows the instrument, posts "warnChange" then "triggerWarn" with the alert.
    void triggerWarning(std::shared_ptr<STWarn> warn);
    // Removes every alert with the id, waiting ones too; posts "warnChange" in every case.
    void removeWarnByID(std::int64_t id);
    // Empties the list and the waiting alerts; posts nothing.
    void clear();

    // The edit of an alert by the add-alert dialog or a dragged chart line: without a type, a
    // rise alert when the new value is above the current price, else a fall alert (the remark
    // moves along). Answers an edited copy and leaves the stored alert as it is: the list takes
    // the change only when the gateway confirms it. Null when no alert has the id. Sends and
    // posts nothing.
    std::shared_ptr<STWarn> changePriceByWarnID(std::int64_t id, double currentPrice, double value,
                                                std::optional<std::int64_t> iWarnTime = {},
                                                std::optional<WarnType> type = {});

    // Records the largest alert id of a full list from the gateway, counting the records this
    // window does not keep (unknown instruments, unknown types), and counts the list.
    void noteFullList(std::int64_t largestId);
    // The id of a new alert: one above every id the gateway's last full list and this list hold,
    // so a new alert never overwrites one that this window does not show.
    std::int64_t nextWarnID() const;
    // How many full lists arrived; a screen that asked for one waits until it moves.
    std::uint64_t fullListCount() const { return fullLists_; }

    // The first alert with the id, or null.
    std::shared_ptr<STWarn> getWarnByID(std::int64_t id) const;
    // The instrument's alerts that have not fired, in list order.
    std::vector<std::shared_ptr<STWarn>> getWarnListByCode(const std::string& strCodeMarket) const;
    const std::vector<std::shared_ptr<STWarn>>& list() const { return vtWarn_; }
    const std::vector<std::shared_ptr<STWarn>>& pending() const { return vtPending_; }

  private:
    void onFinishSymbolList();

    std::vector<std::shared_ptr<STWarn>> vtWarn_;
    std::vector<std::shared_ptr<STWarn>> vtPending_;
    std::int64_t serverMaxId_ = 0;
    std::uint64_t fullLists_ = 0;
    // Ends the catalogue's notification with this store.
    engine::Subscription symbolsReady_;
};

}  // namespace quillon
