#pragma once

#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/DataBase/alerts/st_warn.h"

namespace quillon {

// The alert as the form would send it: the kind, the wire value (price in millionths or the
// trigger count), the time of a time alert, the typed price and the remark.
struct WarnDraft {
    WarnType type = WarnType::eWarnType_more;
    std::int64_t value = 0;
    std::int64_t time = 0;
    double price = 0;
    std::string remark;
};

// The price-alert form without its widgets: the five text fields, the ticked group, the time
// parts and the trigger count, coupled to the reference price of the instrument.
class WarnFormModel {
  public:
    enum Field { kRisePrice = 0, kRisePercent = 1, kFallPrice = 2, kFallPercent = 3, kRemark = 4 };
    static constexpr int kMaxNumberLength = 10;
    static constexpr int kMaxRemarkLength = 20;
    static constexpr double kRiseFactor = 1.002;
    static constexpr double kFallFactor = 0.998;

    // `editing` is the stored alert being changed; none for a new alert.
    WarnFormModel(int decimals, std::shared_ptr<const STWarn> editing = {});

    // The first values, once the instrument's short quote has a price (none while it is 0);
    // `now` is the time of day the form shows.
    void initHintText(std::optional<double> shortPrice, QTime now);
    // Seconds from the server's clock (Beijing time, on which time alerts fire) to the display
    // time zone the time field is typed in.
    void setDisplayShift(std::int64_t seconds) { displayShift_ = seconds; }
    // A typed change of a field: the coupled field follows.
    void setField(int index, const QString& text);
    void onChangeInput(int index);
    void onPressAdd(int index) { step(index, +1); }
    void onPressSub(int index) { step(index, -1); }
    // Ticks a group; unticking the ticked one is ignored.
    void selectGroup(WarnType type);
    // Another instrument for a new alert, at its short-quote price.
    void changeInstrument(int decimals, std::optional<double> shortPrice);
    void setTimePart(int index, const QString& text);
    // Entry i of the trigger names: i + 1 firings.
    void setTriggerIndex(int index);

    // The alert to send, or the message that refuses it.
    std::variant<WarnDraft, std::string> onPressOK() const;

    const QString& field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    std::optional<double> fCurPrice() const { return fCurPrice_; }
    WarnType type() const { return type_; }
    bool isTicked(WarnType type) const { return type_ == type && ticked_; }
    const std::array<QString, 3>& timeParts() const { return timeParts_; }
    int triggerCount() const { return triggerCount_; }
    int decimals() const { return decimals_; }
    bool initialised() const { return initialised_; }
    bool isChange() const { return editing_ != nullptr; }

  private:
    QString priceText(double price) const;
    static QString percentText(double percent);
    void fillDefaults(bool rise, bool fall, bool time, QTime now);
    void couplePercentTo(int priceIndex);
    void couplePriceTo(int percentIndex);
    void step(int index, int direction);
    std::variant<WarnDraft, std::string> priceDraft(bool rise) const;

    int decimals_;
    std::shared_ptr<const STWarn> editing_;
    std::optional<double> fCurPrice_;
    std::array<QString, 5> fields_;
    WarnType type_ = WarnType::eWarnType_more;
    bool ticked_ = false;
    std::array<QString, 3> timeParts_{"00", "00", "00"};
    int triggerCount_ = 3;
    bool initialised_ = false;
    std::int64_t displayShift_ = 0;
};

}  // namespace quillon
