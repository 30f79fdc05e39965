/*
 * Supplies the surroundings an IndicatorManager needs in a test: a chart made of plain fields, a
 * factory of indicators that only count calls, and a log of toasts. ManagerWindow joins them, sets
 * up the global services first and creates the manager last. Commands go from the test into the
 * manager, and their effects come back as counters, messages and saves. The window's members
 * depend on their order of declaration, since they are destroyed in reverse.
 */
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_factory.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"

namespace quillon::testing {

// A chart with bars, an instrument, a period and a mapping, as the manager reads it.
class ManagerChart : public IndicatorChart {
  public:
    // A view into nodes, not a copy: adding bars may move the storage and leave an earlier span
    // dangling.
    std::span<const KLineNode> bars() const override { return nodes; }
    bool isTrendView() const override { return trend; }
    // Tied to trend, so a test cannot make the chart a trend view and a chart cell at once.
    bool isChartCell() const override { return !trend; }
    bool isTimeShare() const override { return timeShare; }
    // Null until setStock is called.
    const StockInfo* instrument() const override { return stock.get(); }
    PriceMapping priceMapping() const override { return mapping; }
    std::optional<QPointF> crossLocalPos() const override { return cross; }
    bool isMouseOver() const override { return mouseOver; }
    double chartWidth() const override { return chartWidthValue; }
    void saveChartList() override { ++saves; }

    void setStock(const std::string& code, const std::string& market,
                  StockAccountType kind = StockAccountType::StockAccountType_FXSpot) {
        // Frees the previous instrument, so a pointer obtained from instrument() before this call
        // must not be used afterwards.
        stock = std::make_unique<StockInfo>(code, market);
        stock->eAccountType = kind;
    }
    // Appends to the bars already there. Index and time continue, but the closes start at 10
    // again: two calls with 2 give indexes 0 to 3 and closes 10, 11, 10, 11.
    void addBars(int count, std::int64_t volume = 100) {
        for (int i = 0; i < count; ++i) {
            KLineNode node;
            node.iIndex = static_cast<int>(nodes.size());
            node.iTime = 60 * node.iIndex;
            node.fClose = 10 + i;
            node.iVolume = volume;
            nodes.push_back(node);
        }
    }

    std::vector<KLineNode> nodes;
    std::unique_ptr<StockInfo> stock;
    bool trend = false;
    bool timeShare = false;
    PriceMapping mapping{2, 10, 0, 300};
    std::optional<QPointF> cross;
    bool mouseOver = false;
    double chartWidthValue = 0;
    int saves = 0;
};

// An indicator that counts what the manager asks of it.
class CountingIndicator : public IndicatorBase {
  public:
    using IndicatorBase::IndicatorBase;
    // The overrides count and do nothing else, so no series is computed and no button is moved by
    // setPos.
    void initPainter() override { ++n.painters; }
    void afterAddGroupKLine() override { ++n.groups; }
    void afterAddKLine(const KLineNode&) override { ++n.bars; }
    void setPos(double, double, double, double) override { ++n.positions; }
    void paint(QPainter&, const QSizeF&) override { ++n.paints; }

    struct Counts {
        int painters = 0;
        int groups = 0;
        int bars = 0;
        int positions = 0;
        int paints = 0;
    };
    Counts n;
};

// Makes the counting class for every type, so the manager's handling can be tested apart from any
// formula.
class CountingFactory : public IndicatorFactory {
  public:
    std::unique_ptr<IndicatorBase> create(IndicatorType type, IndicatorHost& manager,
                                          std::unique_ptr<IndicatorSettingBase> setting,
                                          double share) const override {
        return std::make_unique<CountingIndicator>(type, manager, std::move(setting), share);
    }
};

// The cast is unchecked: the indicator must come from CountingFactory. The result is a copy, fit
// to be kept as a snapshot.
inline CountingIndicator::Counts counting(IndicatorBase* indicator) {
    return static_cast<CountingIndicator&>(*indicator).n;
}

class ToastLog : public DialogPresenter {
  public:
    void showToast(const QString& text) override { toasts.push_back(text.toStdString()); }
    // Goes into the same list as the plain toasts, so the tests see one sequence in order of
    // display.
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The callback is dropped without being called; code that waits for an answer gets none.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}

    std::vector<std::string> toasts;
};

// One window with a chart, its manager, the toasts and the warnings shown.
class ManagerWindow {
  public:
    ManagerWindow() {
        // The path is set before UserDefault::Init, so the temporary directory is already in place
        // when that runs.
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        intl::applyLanguage(1);
        GlobalDialogs::setDialogPresenter(toastLog);
        // Both observers are registered before the manager exists, so nothing it posts from its
        // creation on is missed.
        remindObserver_ = observe(topics::kAddRemindInfo, [this](const auto& remind) {
            if (remind) warnings.push_back(remind->strMsg);
        });
        changeObserver_ = observe(topics::kChangeIndicator, [this] { ++changes; });
        manager = std::make_unique<IndicatorManager>(chart, &factory);
    }

    // Warnings come first and toasts after them, whatever the order in which they appeared.
    std::vector<std::string> shown() const {
        std::vector<std::string> all = warnings;
        all.insert(all.end(), toastLog->toasts.begin(), toastLog->toasts.end());
        return all;
    }

    // Declared first and therefore destroyed last: the directory outlives the other members and is
    // then deleted.
    QTemporaryDir dir;
    engine::Engine* engine = &engine::Application::instance()->createEngine({.key = "main"});
    // Closed by tests before they send input, as the running application has none open.
    std::optional<engine::Engine::Scope> scope{std::in_place, *engine};
    // Shared with GlobalDialogs. Creating a second window registers that window's log instead, so
    // later toasts go there.
    std::shared_ptr<ToastLog> toastLog = std::make_shared<ToastLog>();
    std::vector<std::string> warnings;
    int changes = 0;
    // Chart and factory stand before the manager, which refers to both, so the manager is
    // destroyed first.
    ManagerChart chart;
    CountingFactory factory;
    std::unique_ptr<IndicatorManager> manager;

  private:
    // The callbacks hold this and write to warnings and changes. As the last members the
    // subscriptions are destroyed before those fields.
    engine::Subscription remindObserver_;
    engine::Subscription changeObserver_;
};

}  // namespace quillon::testing
