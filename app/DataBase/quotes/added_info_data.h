#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/code_key_map.h"
#include "app/DataBase/quotes/added_info.h"
#include "engine/core/singleton.h"

namespace quillon {

// The latest added-information record of one kind per code key, for the level and detail panels.
// A new record replaces the old one; nothing is removed.
template <class Self, class Record>
class AddedInfoStore : public engine::Singleton<Self> {
  public:
    void updateInfo(const std::string& strCodeMarket, std::shared_ptr<Record> record) {
        map_[strCodeMarket] = std::move(record);
    }
    // Reads the code key's new record from the packet. The stored one is overwritten in place
    // when nobody else holds it, so a steady stream of quotes allocates nothing here; otherwise a
    // new record replaces it and its holders keep what they saw. The reference holds until a
    // record of a new code key is added.
    const std::shared_ptr<Record>& readInfo(const std::string& strCodeMarket, MsgPacket& packet) {
        std::shared_ptr<Record>& held = map_[strCodeMarket];
        if (held && held.use_count() == 1)
            held->read(packet);
        else
            held = std::make_shared<Record>(packet);
        return held;
    }
    std::shared_ptr<Record> getInfoByCode(const std::string& strCodeMarket) const {
        const std::shared_ptr<Record>* held = map_.find(strCodeMarket);
        return held ? *held : nullptr;
    }
    // The code keys that have a record, in no particular order.
    std::vector<std::string> codes() const {
        std::vector<std::string> keys;
        keys.reserve(map_.size());
        for (const auto& entry : map_)
            keys.push_back(entry.first);
        return keys;
    }

  private:
    CodeKeyMap<std::shared_ptr<Record>> map_;
};

class SzShData : public AddedInfoStore<SzShData, SH_SZ_AddInfo> {};
class IcbcData : public AddedInfoStore<IcbcData, IcbcMetalAddInfo> {};
class FuturesRiseFall;

// Re-bases the change on a change of the setting "futuColseTypeN": only instruments that have
// a record here are re-based.
class H5FutureData : public AddedInfoStore<H5FutureData, H5AddedInfo> {
  public:
    H5FutureData();
    // The setting's re-basing over this window's store, for the composition root.
    static std::shared_ptr<FuturesRiseFall> riseFall();
    // StockInfo::updateRiseFall on the catalogue instrument of every stored code key.
    void updateRiseFall() const;
};
class InternationalData : public AddedInfoStore<InternationalData, InternationalFutures> {};

}  // namespace quillon
