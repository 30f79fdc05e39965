/*
 * Holds the catalogue's state between the screen's taps and the chart's manager. A search fills
 * the sets of shown types and groups, and the shown lists are read through those sets. A selection
 * makes a detached draft indicator whose edited lines an add copies into a new record. That record
 * goes to this chart's manager, or is posted as a message when global apply is on. Group orders
 * live in InitData and are edited in place, while the selection passes through IndicatorDef from
 * one opening to the next.
 */
#include "app/UI/Indicator/indicator_catalogue.h"

#include <fmt/format.h>

#include <QString>
#include <algorithm>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_texts.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using G = IndicatorUIType;
// Sets which group wins when resetLastType() looks for a first entry, and which groups have their
// order stored on closing. A group missing here would get neither.
constexpr G kGroupOrder[] = {G::IndicatorUIType_Enjoy, G::IndicatorUIType_Main,
                             G::IndicatorUIType_Vice};

bool listed(const std::vector<IndicatorType>& list, IndicatorType type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

// A group's entries as the page offers them. The analyst levels stay out of the group's own
// order (the quick strip and the stored orders read it) and close the main-chart group; the
// manager's filter shows them only for an instrument the pivot feed covers.
std::vector<IndicatorType> offered(IndicatorUIType group) {
    // This is a copy, so the entry appended below never reaches the list that InitData keeps.
    std::vector<IndicatorType> list = InitData::GetInstance().group(group);
    if (group == G::IndicatorUIType_Main && !listed(list, IndicatorType::TCPOINT))
        list.push_back(IndicatorType::TCPOINT);
    return list;
}

}  // namespace

// The order matters: the search sets must be filled before the remembered type is checked against
// them, and the draft is made last because it is built from the selected type. If nothing is shown
// and no type was remembered, the selection falls back to MA.
IndicatorCatalogue::IndicatorCatalogue(IndicatorManager* manager) {
    if (manager) manager_ = manager->ref();
    resetSearchData();
    IndicatorDef& def = IndicatorDef::GetInstance();
    if (!def.lastType || !shown_.contains(*def.lastType)) resetLastType();
    curIndicatorType = def.lastType.value_or(IndicatorType::MA);
    curUIType = def.lastUIType;
    makeDraft();
}

IndicatorCatalogue::~IndicatorCatalogue() {
    IndicatorDef& def = IndicatorDef::GetInstance();
    def.lastType = curIndicatorType;
    def.lastUIType = curUIType;
    // Every order is written at every close, changed or not.
    for (G group : kGroupOrder)
        UserData::GetInstance().setIndicatorOrder(position(group),
                                                  InitData::GetInstance().storedOrder(group));
}

std::string IndicatorCatalogue::displayName(IndicatorType type) {
    const std::string_view shortName = IndicatorShortName().at(type);
    const std::string_view longName = IndicatorLongName().at(type);
    if (longName.empty()) return std::string(shortName);
    return fmt::format("{}({})", longName, shortName);
}

// The group comes from the type alone, so an entry can be reordered inside its group but cannot
// move to another one.
IndicatorUIType IndicatorCatalogue::getUIType(IndicatorType type) {
    return uiTypeOf(type);
}

// Returns the live list, not a copy: reorder() changes it in place and the destructor stores the
// result.
std::vector<IndicatorType>& IndicatorCatalogue::getIndicatorData(IndicatorUIType group) {
    return InitData::GetInstance().group(group);
}

std::string IndicatorCatalogue::getLimtTip(IndicatorType type) {
    if (type == IndicatorType::LSO) return Own().indicatorLsoInstruments().toStdString();
    if (type == IndicatorType::VP) return Own().indicatorDomesticOnlyShort().toStdString();
    return {};
}

// The names are compared as they stand, so upper-casing the input is what lets "ma" find "MA".
// Trimming turns a text of blanks into an empty search, which shows everything again.
void IndicatorCatalogue::onSearchText(const std::string& text) {
    search_ = QString::fromStdString(text).trimmed().toUpper().toStdString();
    resetSearchData();
}

// Rebuilds both sets from scratch. A type passes when either of its names contains the search
// text, and the sets absorb a type that matches by both names.
void IndicatorCatalogue::resetSearchData() {
    shown_.clear();
    shownGroups_.clear();
    const IndicatorManager* manager = manager_.get();
    for (int i = 0; i < kIndicatorTypeCount; ++i) {
        const IndicatorType type = *indicatorTypeAt(i);
        for (std::string_view name :
             {IndicatorShortName().at(type), IndicatorLongName().at(type)}) {
            if (!search_.empty() && name.find(search_) == std::string_view::npos) continue;
            // Without a chart there is no manager to ask, so a general rule stands in for its
            // filter and LSO is left out as well.
            const bool filtered = manager ? manager->isFilterIndicator(type)
                                          : invailidIndicator(type) || type == IndicatorType::LSO;
            if (filtered) continue;
            const G group = getUIType(type);
            // A type that its own group does not offer stays hidden even when its name matches.
            if (!listed(offered(group), type)) continue;
            shown_.insert(type);
            shownGroups_.insert(group);
        }
    }
}

// Picks the first shown entry in group order. It walks the group's own list rather than offered(),
// so a TCPOINT that was merely appended there is not chosen. When no entry qualifies, lastType
// keeps its earlier value.
void IndicatorCatalogue::resetLastType() {
    IndicatorDef& def = IndicatorDef::GetInstance();
    for (G group : kGroupOrder) {
        if (!shownGroups_.contains(group)) continue;
        def.lastUIType = group;
        for (IndicatorType type : getIndicatorData(group))
            if (shown_.contains(type)) {
                def.lastType = type;
                return;
            }
    }
}

std::vector<IndicatorType> IndicatorCatalogue::shownList(IndicatorUIType group) const {
    std::vector<IndicatorType> list;
    for (IndicatorType type : offered(group))
        if (shown_.contains(type)) list.push_back(type);
    return list;
}

// Replaces the draft, and the edits made on the old one go with it. There is no draft without a
// manager.
void IndicatorCatalogue::makeDraft() {
    IndicatorManager* manager = manager_.get();
    draft_ = manager ? manager->createIndicator(curIndicatorType) : nullptr;
}

// Tapping the selected entry again keeps the draft and its unsaved edits. Change the selection
// through here, since assigning curIndicatorType directly would leave the draft on the old type.
void IndicatorCatalogue::select(IndicatorType type) {
    if (type != curIndicatorType) {
        curIndicatorType = type;
        makeDraft();
    }
    curUIType = getUIType(type);
}

bool IndicatorCatalogue::reorder(IndicatorType dragged, IndicatorType target) {
    const G group = getUIType(dragged);
    if (dragged == target || getUIType(target) != group) return false;
    std::vector<IndicatorType>& list = getIndicatorData(group);
    const auto from = std::find(list.begin(), list.end(), dragged);
    const auto to = std::find(list.begin(), list.end(), target);
    if (from == list.end() || to == list.end()) return false;
    // The index is taken before the erase, which shifts the later entries. In A B C D, dragging A
    // onto C gives index 2; the erase leaves B C D and the insert gives B C A D. Dragging D onto B
    // gives index 1 and A D B C. The index cannot pass the end, because the target was inside the
    // longer list.
    const auto targetIndex = to - list.begin();
    list.erase(from);
    list.insert(list.begin() + targetIndex, dragged);
    select(dragged);
    post(topics::kRefreshIndicator);
    return true;
}

// Needs a draft with settings, which addIndicator() checks first. Lines are checked in order and
// the first one out of bounds shows its error and ends the check. The limits themselves are
// allowed: with a maximum of 300, 300 passes and 301 does not. A line beyond the end of a bounds
// list has no bound on that side.
bool IndicatorCatalogue::periodsWithinBounds() const {
    const IndicatorSettingBase& s = *draft_->setting;
    for (std::size_t i = 0; i < s.vtLine.size(); ++i) {
        const QString title =
            i < s.vtPeriodTitle.size() ? shownIndicatorTitle(s.vtPeriodTitle[i]) : QString();
        const std::int64_t period = s.vtLine[i].period;
        if (i < s.vtPeriodMax.size() && s.vtPeriodMax[i] < period) {
            GlobalDialogs::ShowError((title + ' ' +
                                      intl::formatText(S().maxIndicatorValue(),
                                                       {static_cast<long long>(s.vtPeriodMax[i])}))
                                         .toStdString());
            return false;
        }
        if (i < s.vtPeriodMin.size() && period < s.vtPeriodMin[i]) {
            GlobalDialogs::ShowError((title + ' ' +
                                      intl::formatText(S().minIndicatorValue(),
                                                       {static_cast<long long>(s.vtPeriodMin[i])}))
                                         .toStdString());
            return false;
        }
    }
    return true;
}

bool IndicatorCatalogue::addIndicator(std::optional<IndicatorType> indicatorType) {
    IndicatorManager* manager = manager_.get();
    if (!manager) {
        LogUtils::e("indicator catalogue: no chart to add to");
        return false;
    }
    const IndicatorType type = indicatorType.value_or(curIndicatorType);
    // The limit is judged first, and onPress() is not called for a type that fails it.
    if (manager->judgeOutIndicatorLimit(type) || !manager->onPress(type)) return false;
    // The add button takes the draft's edited settings; an entry's icon the last-used ones.
    const bool fromDraft = !indicatorType && draft_ && draft_->setting;
    if (fromDraft && !periodsWithinBounds()) return false;

    // The draft keeps its record: what is added gets a copy of its own.
    std::unique_ptr<IndicatorSettingBase> setting;
    if (fromDraft) {
        setting = IndicatorSettingBase::createSettingByType(type);
        // Just the lines are copied; the rest of the new record is as createSettingByType() made
        // it.
        setting->vtLine = draft_->setting->vtLine;
    }
    // The message has to carry the settings along, so an icon press, which has none yet, gets a
    // record from newSetting() here. On the direct path below a null setting is handed to the
    // manager instead.
    if (SettingData::GetInstance().indicatorToAll.get()) {
        if (!setting) setting = IndicatorManager::newSetting(type);
        IndicatorAddToAll payload{type,
                                  setting ? setting->save() : nlohmann::ordered_json::array()};
        post(topics::kIndicatorAddToAll, std::move(payload));
    } else {
        manager->switchIndicator(type, std::move(setting));
    }
    post(topics::kChangeIndicator, manager->chart()->model());
    GlobalDialogs::showInfoWidget(S().indicator_tips_12().toStdString());
    return true;
}

// Works on the draft alone; indicators already added have their own records and keep their values.
void IndicatorCatalogue::reset() {
    if (draft_ && draft_->setting) draft_->setting->recoverSetting();
}

}  // namespace quillon
