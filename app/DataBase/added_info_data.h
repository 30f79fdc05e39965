#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "app/DataBase/added_info.h"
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
    std::shared_ptr<Record> getInfoByCode(const std::string& strCodeMarket) const {
        const auto it = map_.find(strCodeMarket);
        return it == map_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<std::string, std::shared_ptr<Record>> map_;
};

class SzShData : public AddedInfoStore<SzShData, SH_SZ_AddInfo> {};
class IcbcData : public AddedInfoStore<IcbcData, IcbcMetalAddInfo> {};
class H5FutureData : public AddedInfoStore<H5FutureData, H5AddedInfo> {};
class InternationalData : public AddedInfoStore<InternationalData, InternationalFutures> {};

}  // namespace quillon
