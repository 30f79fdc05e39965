#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/async/stream.h"

namespace quillon {

// One row of the notices table, copied from the store.
struct FutuNotifyModel {
    std::string content;
    bool read = false;
    std::string title;
    std::string strTime;
    std::string msgID;
    // The body as the row shows it.
    QString shownContent;
};

// The notices table of the futures dock: time, read mark with the title, and the body, the last
// column taking the rest of the dock's width. It reloads from the store whenever the store
// posts; tapping an unread notice sends its read mark, and every tap opens the notice.
class FutuNotifyPanel final : public NScrollControl {
  public:
    static constexpr double kTimeWidth = 180;
    static constexpr double kTitleWidth = 330;

    explicit FutuNotifyPanel(QWidget* parent = nullptr);
    ~FutuNotifyPanel() override;

    // The three column widths for an available width: the body column gets the rest, not
    // below 0.
    static std::array<double, 3> columnWidths(double available);

    void resetListData();
    const std::vector<FutuNotifyModel>& rows() const { return rows_; }
    void selectListSelect(int row);

  protected:
    void onRowTap(int row) override { selectListSelect(row); }
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class Model;
    class TitleDelegate;
    void fitColumns();

    std::vector<FutuNotifyModel> rows_;
    Model* model_ = nullptr;
    engine::Subscription updates_;
    engine::Subscription zone_;
};

}  // namespace quillon
