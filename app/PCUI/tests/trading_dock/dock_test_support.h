#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <string>

#include "app/DataBase/trading/futures_records.h"
#include "app/PCUI/trading/dock/trading_table.h"

namespace quillon::dock_test {

// Right-clicks a row of a trading table: its menu, open and not yet chosen from.
inline QMenu* openRowMenu(NScrollControl& table, int row) {
    QTableView* view = table.view();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    Q_EMIT view->customContextMenuRequested(cell.center());
    return table.findChild<QMenu*>();
}

// Chooses the entry of `key` from an open row menu, which then goes.
inline void chooseEntry(QMenu* menu, const char* key) {
    ASSERT_NE(menu, nullptr);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == NScrollControl::text(key)) chosen = action;
    ASSERT_NE(chosen, nullptr) << key;
    chosen->trigger();
    delete menu;
}

// A long position of today on the Shanghai exchange.
inline InvestorPosition longPosition(const std::string& id, int hands) {
    InvestorPosition p;
    p.InstrumentID = id;
    p.ExchangeID = "SHFE";
    p.PosiDirection = '2';
    p.PositionDate = '1';
    p.HedgeFlag = '1';
    p.Position = hands;
    p.TodayPosition = hands;
    p.OpenCost = 1000;
    p.PositionCost = 1000;
    return p;
}

}  // namespace quillon::dock_test
