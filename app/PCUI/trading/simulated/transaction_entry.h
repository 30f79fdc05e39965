#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/DataBase/trading/transaction_manager.h"

class QWidget;

namespace quillon {

class StockInfo;

// The trading entry points that open screens: the simulated order dialog, the quick order of
// the chart menu, and the order confirmation shared by the simulated screens.
struct TransactionEntry {
    // One line of a confirmation: label, full-width colon, value in its colour.
    struct Line {
        QString label;
        QString value;
        std::optional<QColor> color;
    };

    static void showSimulatedTransaction(QWidget* context, StockInfo* stock);
    static void fastOrder(QWidget* context, bool simulated, StockInfo& stock);
    static void fastOrder2(QWidget* context, StockInfo& stock);
    // The confirmation rows as widgets for the trade dialog.
    static std::vector<QWidget*> rows(const std::vector<Line>& lines);
    // A dialog's content: its title bar over its body, in one column named `name`.
    static QWidget* column(QWidget* context, const char* name, QWidget* top, QWidget* body);
    // The confirmation of an order: refused with its reminder (a warning, or an info where
    // `infoReminders`), else the dialog; `onYes` runs after a yes.
    static void showCupertinoDialog(QWidget* context, StockInfo& stock, const ConfirmOrder& order,
                                    const QString& unit, bool infoReminders,
                                    std::function<void()> onYes);
};

}  // namespace quillon
