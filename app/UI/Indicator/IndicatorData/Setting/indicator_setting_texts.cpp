/*
 * Turns a title stored as a Simplified Chinese word into the text of the window's language. A
 * lookup tries whole words first, then stems followed by a number, and at last falls back to the
 * stored title itself. Both tables hold functions in place of finished strings, so the text is
 * fetched at each lookup and not fixed when the tables are built.
 */
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_texts.h"

#include <charconv>

#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using Text = QString (*)();

// The view refers to a string literal, which lives as long as the program. The text is a plain
// function pointer, so the lambdas in the tables cannot capture anything.
struct Word {
    std::string_view stored;
    Text text;
};

// Whole titles; the numbered periods of the message tables come before the stems below.
const Word kWords[] = {
    {"均线", [] { return S().average(); }},
    {"周期", [] { return S().cycle(); }},
    {"周期1", [] { return S().cycle1(); }},
    {"周期2", [] { return S().cycle2(); }},
    {"周期3", [] { return S().cycle3(); }},
    {"周期4", [] { return S().cycle4(); }},
    {"周期5", [] { return S().cycle5(); }},
    {"周期6", [] { return S().cycle6(); }},
    {"超买", [] { return S().overBought(); }},
    {"超卖", [] { return S().overSold(); }},
    {"数量", [] { return S().Quantity(); }},
    {"权重参数", [] { return S().weightParam(); }},
    {"短期参数", [] { return S().dmaShortDay(); }},
    {"长期参数", [] { return S().dmaLongDay(); }},
    {"BUY周期", [] { return S().cycleMult(); }},
    {"SELL周期", [] { return S().cycleSpace(); }},
    {"AMA周期", [] { return Own().indicatorAmaPeriod(); }},
    {"移动平均周期", [] { return Own().indicatorMaPeriod(); }},
    {"计算周期", [] { return Own().indicatorCalcPeriod(); }},
    {"参数一", [] { return Own().indicatorParamOne(); }},
    {"步长", [] { return Own().indicatorStep(); }},
    {"极限值", [] { return Own().indicatorLimit(); }},
    {"权重", [] { return Own().indicatorWeight(); }},
    {"统计周期", [] { return Own().indicatorStatPeriod(); }},
    {"最大支撑线/阻力线", [] { return Own().indicatorMaxSupportResistance(); }},
    {"支撑线", [] { return Own().indicatorSupportLine(); }},
    {"阻力线", [] { return Own().indicatorResistanceLine(); }},
    {"范围", [] { return Own().indicatorRange(); }},
    {"价值区域", [] { return Own().indicatorValueArea(); }},
    {"数目", [] { return Own().indicatorCount(); }},
    {"短周期", [] { return Own().indicatorShortPeriod(); }},
    {"长周期", [] { return Own().indicatorLongPeriod(); }},
    {"信号时间段", [] { return Own().indicatorSignalPeriod(); }},
    {"慢速时间段", [] { return Own().indicatorSlowPeriod(); }},
    {"快速时间段", [] { return Own().indicatorFastPeriod(); }},
    {"信号值", [] { return Own().indicatorSignalValue(); }},
    {"系数", [] { return Own().indicatorCoefficient(); }},
    {"空单", [] { return Own().indicatorShortOrders(); }},
    {"多单", [] { return Own().indicatorLongOrders(); }},
    {"日", [] { return Own().indicatorDay(); }},
    {"周", [] { return Own().indicatorWeek(); }},
    {"月", [] { return Own().indicatorMonth(); }},
};

// Stems followed by a number ("计算周期2"): the text holds a "%d" for it.
const Word kNumbered[] = {
    {"移动平均周期", [] { return Own().indicatorMaPeriodN(); }},
    {"计算周期", [] { return Own().indicatorCalcPeriodN(); }},
    {"特性参数", [] { return Own().indicatorFeatureParamN(); }},
    {"参数", [] { return Own().indicatorParamN(); }},
    {"线宽", [] { return Own().indicatorLineWidthN(); }},
    {"线", [] { return Own().indicatorLineN(); }},
    {"柱体", [] { return Own().indicatorBarN(); }},
};

}  // namespace

// The first match wins. "周期2" is found whole in kWords; "计算周期2" is not, so the stem "计算周期" leaves
// "2", which fills the "%d" of its text; "MA1" matches neither table and comes back as it is.
QString shownIndicatorTitle(std::string_view stored) {
    for (const Word& word : kWords)
        if (word.stored == stored) return word.text();
    for (const Word& stem : kNumbered) {
        // A stem that fits but leaves no number does not end the search. For "线宽1" the stem "线"
        // would leave "宽1", which does not parse, so the result does not hang on which of the two
        // stems comes first.
        if (!stored.starts_with(stem.stored)) continue;
        const std::string_view digits = stored.substr(stem.stored.size());
        int n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole remainder must be the number. from_chars stops without an error at the first
        // character it cannot use, so only the comparison of end rejects "2a"; a number too large
        // for int is rejected through error.
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size())
            return intl::formatText(stem.text(), {n});
    }
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
}

}  // namespace quillon
