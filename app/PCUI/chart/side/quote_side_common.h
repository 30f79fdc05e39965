#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace quillon {

class BaseAddInfo;
class StockInfo;

// What the depth and tick screens beside a chart share.
namespace quote_side {

// The user's rise and fall colours (swapped while the inverse-colour setting is on): a figure
// beside a chart rises and falls in the colours its candles do.
QColor riseColor();
QColor fallColor();
// Above the reference in the rise colour, below in the fall colour, else `equal`.
QColor riseFall(double value, double reference, QColor equal);
// An up or down direction of a tick's volume or position in the rise or fall colour; none in
// the light text colour.
QColor upDown(std::optional<bool> up);
// The colour of a tick's open/close code: the opening and increasing codes rise, the closing
// ones fall; an unknown or missing code takes the text colour.
QColor openCloseColor(std::optional<std::int64_t> code);
// A price of the depth record (times 1,000,000) with the instrument's decimals.
QString levelPrice(std::int64_t price, const StockInfo& stock);
// The depth record of the instrument from the store of its kind, and its number of levels.
struct Book {
    std::shared_ptr<BaseAddInfo> record;
    int levels = 0;
};
Book bookOf(const StockInfo& stock);
// The previous close of the instrument's current full quote.
double previousClose(const StockInfo& stock);
// The hover text of an instrument's name: its category (catalogue list, else type), "[", its
// market, "]".
QString categoryTip(const StockInfo& stock);
// The panels of the chart's right column lie on a rounded, faint ground.
void paintColumnGround(QWidget& panel);

}  // namespace quote_side
}  // namespace quillon
