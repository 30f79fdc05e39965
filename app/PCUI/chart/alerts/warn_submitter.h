#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/PCUI/chart/alerts/warn_form_model.h"
#include "engine/async/stream.h"
#include "engine/core/bound.h"

namespace quillon {

// Sends one alert of the form and waits for the gateway's answer under the loading overlay.
// A new alert takes its id from the gateway's full list, asked for again first; a change goes
// out at once. While the quote gateway is not connected nothing is sent, and a missing answer
// ends, like a refusal, with the failure message.
class WarnSubmitter : public QObject {
  public:
    static constexpr std::chrono::milliseconds kReplyTimeout{8000};

    // `done` hears true when the gateway confirmed the alert.
    WarnSubmitter(std::function<void(bool)> done, QObject* parent = nullptr,
                  std::chrono::milliseconds timeout = kReplyTimeout);

    // A new alert of the instrument, or a change of `editId` at the reference price.
    void submit(const std::string& strCodeMarket, std::optional<std::int64_t> editId,
                const WarnDraft& draft, double curPrice);
    bool isBusy() const { return stage_ != Stage::idle; }
    static bool gatewayConnected();

  private:
    enum class Stage { idle, awaitingList, awaitingResult };
    void sendNew();
    void finish(bool confirmed);

    std::function<void(bool)> done_;
    engine::Timer timeout_;
    std::chrono::milliseconds timeoutMs_;
    Stage stage_ = Stage::idle;
    std::string code_;
    WarnDraft draft_;
    std::uint64_t listMark_ = 0;
    engine::Subscription onList_;
    engine::Subscription onResult_;
};

}  // namespace quillon
