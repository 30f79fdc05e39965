#include "app/DataBase/news/news_data_manager.h"

namespace quillon {

void NewsDataManager::receiveMsg(const std::string& text) {
    items_.push_back(text);
    if (items_.size() > kMaxItems) items_.pop_front();
}

}  // namespace quillon
