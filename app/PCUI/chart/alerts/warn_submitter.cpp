/*
 * Takes one alert draft through a staged exchange in which stage_ decides which notification
 * counts and a single timer limits the whole wait. A new alert waits for a fresh full list, then
 * sendNew builds and sends it; a change starts at the result stage. Both normally end in finish,
 * which clears the stage and the subscriptions before it reports the outcome.
 */
#include "app/PCUI/chart/alerts/warn_submitter.h"

#include "app/DataBase/alerts/warn_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"

namespace quillon {

WarnSubmitter::WarnSubmitter(std::function<void(bool)> done, QObject* parent,
                             std::chrono::milliseconds timeout)
    : QObject(parent), done_(std::move(done)), timeoutMs_(timeout) {
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        LogUtils::e("alerts: no answer from the gateway");
        finish(false);
    });
}

bool WarnSubmitter::gatewayConnected() {
    // Other windows hand their sends to the socket library, which drops them when closed.
    return !MultiWindow::IsMainWindow() ||
           SocketHelper::m_eQuoteSocketState() == SocketState::eSocketState_connected;
}

void WarnSubmitter::submit(const std::string& strCodeMarket, std::optional<std::int64_t> editId,
                           const WarnDraft& draft, double curPrice) {
    // A second submit would overwrite code_ and draft_, which sendNew still reads once the list
    // arrives.
    if (isBusy()) return;
    code_ = strCodeMarket;
    draft_ = draft;
    GlobalDialogs::ShowLoading(Own().chartAlertAdding().toStdString());
    // Runs once for both waits: time spent on the list leaves less for the result.
    timeout_.start(timeoutMs_);
    // Observed before any request goes out. A result that arrives while the list is still awaited
    // is ignored.
    onResult_ = observe(topics::kAddWarnResult, [this](int result) {
        if (stage_ == Stage::awaitingResult) finish(result == 1);
    });
    if (!editId) {
        stage_ = Stage::awaitingList;
        WarnData& store = WarnData::GetInstance();
        // kWarnChange alone does not prove a new full list. With a mark of 4, a change at count 4
        // is passed over and one at count 5 sends the alert.
        listMark_ = store.fullListCount();
        onList_ = observe(topics::kWarnChange, [this] {
            if (stage_ == Stage::awaitingList &&
                WarnData::GetInstance().fullListCount() != listMark_)
                sendNew();
        });
        if (gatewayConnected()) HandleMsg::GetInstance().requestAllWarn();
        return;
    }
    stage_ = Stage::awaitingResult;
    // A time alert passes its trigger count here, the others the typed price.
    const double value =
        draft.type == WarnType::eWarnType_time ? static_cast<double>(draft.value) : draft.price;
    auto changed = WarnData::GetInstance().changePriceByWarnID(*editId, curPrice, value, draft.time,
                                                               draft.type);
    if (!changed) {
        // The alert went meanwhile (deleted elsewhere): nothing to change.
        timeout_.stop();
        // Unwound here and not through finish: no message appears and done_ is not called.
        stage_ = Stage::idle;
        onResult_ = {};
        GlobalDialogs::HideLoading();
        return;
    }
    changed->addRemark(draft.remark);
    if (gatewayConnected()) HandleMsg::GetInstance().requestWarnOperate(*changed);
}

void WarnSubmitter::sendNew() {
    onList_ = {};
    stage_ = Stage::awaitingResult;
    STWarn warn;
    warn.iWarnCount = 0;
    warn.iWarnID = WarnData::GetInstance().nextWarnID();
    warn.strCodeMarket = code_;
    warn.setEType(draft_.type);
    warn.iWarnValue = draft_.value;
    warn.iWarnTime = draft_.time;
    warn.fPrice = draft_.type == WarnType::eWarnType_time ? 0 : draft_.price;
    warn.addRemark(draft_.remark);
    if (gatewayConnected()) HandleMsg::GetInstance().requestWarnOperate(warn);
}

void WarnSubmitter::finish(bool confirmed) {
    timeout_.stop();
    stage_ = Stage::idle;
    onList_ = {};
    onResult_ = {};
    GlobalDialogs::HideLoading();
    if (confirmed)
        GlobalDialogs::ShowInfo(S().earlyWarningOper2().toStdString());
    else
        GlobalDialogs::ShowWarning(Own().chartAlertAddFailed().toStdString());
    // Last, with the stage idle again, so the callback may submit the next alert.
    if (done_) done_(confirmed);
}

}  // namespace quillon
