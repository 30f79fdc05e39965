#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The window's news-flash store. Until the news channels exist it keeps the latest live items
// it is handed (JSON texts, newest last), at most kMaxItems of them.
class NewsDataManager : public engine::Singleton<NewsDataManager> {
  public:
    static constexpr std::size_t kMaxItems = 200;

    void receiveMsg(const std::string& text);

    const std::deque<std::string>& items() const { return items_; }

  private:
    std::deque<std::string> items_;
};

}  // namespace quillon
