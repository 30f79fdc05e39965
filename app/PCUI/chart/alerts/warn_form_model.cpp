/*
 * Holds the values of the alert form and the rules between them, without touching a widget.
 * initHintText() fills it from the first non-zero price and, for a change, from the stored alert;
 * that price is then the reference for all percents. An edit or a step changes one field and
 * recomputes its partner, price from percent or percent from price. onPressOK() reads the selected
 * group and returns either a draft to send or a refusal text. Times are held as shown and shifted
 * back when the draft is made.
 */
#include "app/PCUI/chart/alerts/warn_form_model.h"

#include <algorithm>
#include <cmath>

#include "app/UI/common/inputs/double_text_input_formatter.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// The refusals read in the window's language at the moment OK is pressed.
std::string noPrice() {
    return S().enterEarlyWarn().toStdString();
}

// The steps can take a percent below zero, so a leading minus reads too.
std::optional<double> number(const QString& text) {
    const QString t = text.trimmed();
    // The minus is cut off, the rest parsed and the sign put back: "-0.50" gives -0.5, while a
    // lone "-" gives no value.
    if (t.startsWith(QLatin1Char('-'))) {
        const auto v = DoubleTextInputFormatter::str2Float(t.mid(1));
        return v ? std::optional<double>(-*v) : std::nullopt;
    }
    return DoubleTextInputFormatter::str2Float(t);
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A time alert's HHmmss moved by whole seconds across midnight; invalid for a bad time.
QTime shiftedTime(std::int64_t hhmmss, std::int64_t seconds) {
    // Splits the digits by division: 93005 becomes 9, 30 and 5, since a leading zero is lost in
    // the number.
    const QTime time(static_cast<int>(hhmmss / 10000), static_cast<int>(hhmmss / 100 % 100),
                     static_cast<int>(hhmmss % 100));
    if (!time.isValid()) return time;
    // QTime wraps at midnight: 233000 moved by 3600 seconds gives 00:30:00. The remainder keeps
    // the shift under one day, so it fits an int.
    return time.addSecs(static_cast<int>(seconds % 86400));
}

}  // namespace

// Negative decimals become 0, which priceText() and the step size in step() rely on.
WarnFormModel::WarnFormModel(int decimals, std::shared_ptr<const STWarn> editing)
    : decimals_(std::max(0, decimals)), editing_(std::move(editing)) {}

QString WarnFormModel::priceText(double price) const {
    return QString::number(price, 'f', decimals_);
}

QString WarnFormModel::percentText(double percent) {
    return QString::number(percent, 'f', 2);
}

void WarnFormModel::initHintText(std::optional<double> shortPrice, QTime now) {
    // Runs to its end once and then ignores later prices, so typed values are not overwritten. A
    // zero price is turned away because it would be the divisor for the percents.
    if (initialised_ || !shortPrice || *shortPrice == 0) return;
    fCurPrice_ = *shortPrice;
    ticked_ = false;
    bool rise = true, fall = true, time = true;
    if (editing_) {
        type_ = editing_->eType();
        switch (type_) {
            case WarnType::eWarnType_less:
            case WarnType::eWarnType_more: {
                const bool isRise = type_ == WarnType::eWarnType_more;
                const int priceIndex = isRise ? kRisePrice : kFallPrice;
                // The percent of a group sits right after its price, so priceIndex + 1 addresses
                // the partner. A stored rise price of 110 at a current price of 100 shows 10.00.
                fields_[priceIndex] = priceText(editing_->fPrice);
                fields_[priceIndex + 1] =
                    percentText(std::abs((editing_->fPrice - *fCurPrice_) / *fCurPrice_ * 100));
                (isRise ? rise : fall) = false;
                break;
            }
            case WarnType::eWarnType_time: {
                // The stored time is shown with the display shift added. One that is no valid time
                // is split from its six padded digits instead, so 250000 shows as 25, 00, 00.
                const QTime shown = shiftedTime(editing_->iWarnTime, displayShift_);
                const QString digits = QStringLiteral("%1").arg(
                    static_cast<qlonglong>(editing_->iWarnTime), 6, 10, QLatin1Char('0'));
                timeParts_ =
                    shown.isValid()
                        ? std::array<QString, 3>{twoDigits(shown.hour()), twoDigits(shown.minute()),
                                                 twoDigits(shown.second())}
                        : std::array<QString, 3>{digits.mid(0, 2), digits.mid(2, 2),
                                                 digits.mid(4, 2)};
                // The menu has three entries, so a stored count outside them is pulled in: 0
                // becomes 1 and 5 becomes 3.
                triggerCount_ =
                    static_cast<int>(std::clamp<std::int64_t>(editing_->iWarnValue, 1, 3));
                time = false;
                break;
            }
        }
        fields_[kRemark] = QString::fromStdString(editing_->remark());
    } else {
        type_ = WarnType::eWarnType_more;
    }
    ticked_ = true;
    // Only the groups the stored alert did not fill get defaults; its own group keeps the loaded
    // values because its flag was cleared above.
    fillDefaults(rise, fall, time, now);
    initialised_ = true;
}

void WarnFormModel::fillDefaults(bool rise, bool fall, bool time, QTime now) {
    if (rise) {
        fields_[kRisePrice] = priceText(*fCurPrice_ * kRiseFactor);
        fields_[kRisePercent] = percentText(0.2);
    }
    if (fall) {
        fields_[kFallPrice] = priceText(*fCurPrice_ * kFallFactor);
        fields_[kFallPercent] = percentText(0.2);
    }
    if (time)
        timeParts_ = {twoDigits(now.hour()), twoDigits(now.minute()), twoDigits(now.second())};
}

void WarnFormModel::setField(int i, const QString& text) {
    if (i < 0 || i > kRemark) return;
    // The text is cut to its limit here too, so the model keeps to it whoever calls.
    fields_[static_cast<std::size_t>(i)] =
        text.left(i == kRemark ? kMaxRemarkLength : kMaxNumberLength);
    onChangeInput(i);
}

// An unreadable price, or no reference price yet, leaves the percent as it was.
void WarnFormModel::couplePercentTo(int priceIndex) {
    const auto v = number(fields_[priceIndex]);
    if (!v || !fCurPrice_) return;
    // A fall price above the current price (or a rise price below it) is no fall (or rise) at
    // all: its percent stays empty rather than read as one.
    const bool wrongSide = priceIndex == kFallPrice ? *v > *fCurPrice_ : *v < *fCurPrice_;
    fields_[priceIndex + 1] =
        wrongSide ? QString() : percentText(std::abs((*v - *fCurPrice_) / *fCurPrice_ * 100));
}

// With a current price of 100, 5 percent gives 105 for a rise and 95 for a fall. A negative rise
// percent gives a price below the current one, which priceDraft() refuses.
void WarnFormModel::couplePriceTo(int percentIndex) {
    const auto v = number(fields_[percentIndex]);
    if (!v || !fCurPrice_) return;
    const double factor = percentIndex == kRisePercent ? 1 + *v / 100 : 1 - *v / 100;
    fields_[percentIndex - 1] = priceText(*fCurPrice_ * factor);
}

// The partner is written straight into fields_ and not through setField(), so the two couplings
// cannot set each other off.
void WarnFormModel::onChangeInput(int i) {
    if (i == kRisePrice || i == kFallPrice)
        couplePercentTo(i);
    else if (i == kRisePercent || i == kFallPercent)
        couplePriceTo(i);
}

void WarnFormModel::step(int i, int direction) {
    if (i < kRisePrice || i > kFallPercent) return;
    const auto v = number(fields_[static_cast<std::size_t>(i)]);
    // An empty or unreadable field gives nothing to count from, so the buttons leave it alone.
    if (!v) return;
    if (i == kRisePrice || i == kFallPrice) {
        // One unit of the last decimal shown: with three decimals, 12.500 steps to 12.501.
        // Percents step by 0.01 whatever the instrument.
        const double unit = std::pow(10.0, -decimals_);
        fields_[i] = priceText(*v + direction * unit);
        couplePercentTo(i);
    } else {
        fields_[i] = percentText(*v + direction * 0.01);
        couplePriceTo(i);
    }
}

void WarnFormModel::selectGroup(WarnType type) {
    // Choosing the ticked group again changes nothing, so a group cannot be unticked by pressing
    // it.
    if (isTicked(type)) return;
    type_ = type;
    ticked_ = true;
}

void WarnFormModel::changeInstrument(int decimals, std::optional<double> shortPrice) {
    // A stored alert stays with its instrument.
    if (editing_) return;
    // Set before the prices are written, because priceText() formats with it.
    decimals_ = std::max(0, decimals);
    initialised_ = false;
    fCurPrice_ = shortPrice && *shortPrice != 0 ? shortPrice : std::nullopt;
    // Prices of the former instrument mean nothing here, so the fields are emptied until
    // initHintText() gets a price.
    if (!fCurPrice_) {
        for (int i = kRisePrice; i <= kFallPercent; ++i)
            fields_[static_cast<std::size_t>(i)].clear();
        return;
    }
    fields_[kRisePrice] = priceText(*fCurPrice_ * kRiseFactor);
    fields_[kRisePercent] = percentText(0.2);
    fields_[kFallPrice] = priceText(*fCurPrice_ * kFallFactor);
    fields_[kFallPercent] = percentText(0.2);
}

void WarnFormModel::setTimePart(int i, const QString& text) {
    if (i >= 0 && i < 3) timeParts_[static_cast<std::size_t>(i)] = text;
}

void WarnFormModel::setTriggerIndex(int i) {
    if (i >= 0 && i < 3) triggerCount_ = i + 1;
}

// The order of the checks decides which refusal the user sees: an empty price, then an unreadable
// or non-positive one, then a missing reference price, then the wrong side. A price equal to the
// current one is refused for both directions.
std::variant<WarnDraft, std::string> WarnFormModel::priceDraft(bool rise) const {
    const QString& text = fields_[rise ? kRisePrice : kFallPrice];
    if (text.trimmed().isEmpty()) return noPrice();
    const auto price = number(text);
    // A price of zero or below can never be met by a quote; the gateway must not keep it.
    if (!price || *price <= 0) return Own().chartAlertBadPrice().toStdString();
    if (!fCurPrice_) return noPrice();
    // The side of the current price first: a fall price above it names the fault itself.
    if (rise ? *price <= *fCurPrice_ : *price >= *fCurPrice_)
        return (rise ? Own().chartAlertCeilingBelowPrice() : Own().chartAlertFloorAbovePrice())
            .toStdString();
    if (!rise) {
        const auto percent = number(fields_[kFallPercent]);
        // Can still catch a positive price through rounding: 0.001 against a current price of 100
        // is a fall of 99.999 percent, which the field holds as 100.00.
        if (percent && *percent >= 100) return Own().chartAlertFallUnderHundred().toStdString();
    }
    WarnDraft draft;
    draft.type = rise ? WarnType::eWarnType_more : WarnType::eWarnType_less;
    draft.price = *price;
    draft.value = STWarn::priceToValue(*price);
    draft.remark = fields_[kRemark].toStdString();
    return draft;
}

std::variant<WarnDraft, std::string> WarnFormModel::onPressOK() const {
    // Only the selected group is checked and sent; what stands in the other groups is ignored.
    if (type_ != WarnType::eWarnType_time) return priceDraft(type_ == WarnType::eWarnType_more);
    // Changing a time alert still needs the reference price the change carries.
    if (editing_ && !fCurPrice_) return noPrice();
    WarnDraft draft;
    draft.type = WarnType::eWarnType_time;
    const std::int64_t typed = (timeParts_[0] + timeParts_[1] + timeParts_[2]).toLongLong();
    // Takes away the shift that was added for display: 00:30:00 shown with a shift of 3600 goes
    // out as 233000.
    const QTime server = shiftedTime(typed, -displayShift_);
    draft.time =
        server.isValid() ? server.hour() * 10000 + server.minute() * 100 + server.second() : typed;
    // For a time alert the value carries the number of triggers, where a price alert carries its
    // encoded price.
    draft.value = triggerCount_;
    draft.remark = fields_[kRemark].toStdString();
    return draft;
}

}  // namespace quillon
