#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

#include "app/DataBase/settings/guide_data.h"

namespace quillon {

// The steps of the guided tour.
enum class ShowCaseType { FutuOption, FutuSimulated, Unknow };

// "ShowCaseType." followed by the value's name.
std::string toString(ShowCaseType type);

// The tour steps of this window and which of them the user has completed, kept across runs in
// the preference "showCase2" ({"0":true,"1":false,"2":false}: step index to flag).
class ShowCaseData {
  public:
    // Every step not completed, then the flags "showCase2" names.
    static void Init();
    // A new key for the futures option control, replacing the step's earlier key.
    static AnchorKey getKeyByType();
    // The keys, in the given order, of the steps that have a key and are not completed.
    static std::vector<AnchorKey> getUncompleteKeyByType(const std::vector<ShowCaseType>& types);
    // Marks the step holding the key completed and stores the flags; an unknown key changes
    // nothing.
    static void complete(const AnchorKey& key);
    // The name a tour host knows a step's key by, and the completion of the step so named.
    static QString keyName(const AnchorKey& key);
    static void completeByName(const QString& name);

    static const std::map<ShowCaseType, bool>& mapStep();
    static const std::map<ShowCaseType, AnchorKey>& mapKey();
};

}  // namespace quillon
