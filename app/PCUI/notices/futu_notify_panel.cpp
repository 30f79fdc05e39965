/*
 * Shows the store's notices as a three-column table. resetListData copies the store's records into
 * rows_ and resets the model; the model and the title delegate keep no data of their own but read
 * rows_ through the panel pointer. The constructor fills the rows once, then two subscriptions
 * repeat that reload. A tap reaches selectListSelect, which works by message id, while the row's
 * own look changes only at a later reload. Column widths are worked out again on each resize and
 * show.
 */
#include "app/PCUI/notices/futu_notify_panel.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "app/DataBase/news/notify_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/notices/notify_item_pop.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// The order fixes the column numbers: columnWidths, the model's switch and the delegate set on
// column 1 all count on time, title, body.
const std::vector<std::string> kTitleKeys{"stockTickTitle1", "NBusinessNotify_Title_1",
                                          "NBusinessNotify_Title_2"};
constexpr double kInset = 15;
constexpr double kMarkSize = 20;
constexpr double kMarkGap = 4;

// One line of the body's plain text (its markup as it stands when it does not parse): line
// breaks would not show in a row.
QString shownText(const std::string& content) {
    const auto parsed = Notify::parse(content);
    // simplified() trims the ends and turns each run of white space into one space, so "a", two
    // line breaks and "b" show as "a b".
    return (parsed ? parsed->strContext : QString::fromStdString(content)).simplified();
}

// Shared by the model and the title delegate, so a row has one colour across its three columns.
QColor textColor(const FutuNotifyModel& row) {
    return row.read ? SkinMgr::LightFont() : SkinMgr::Font();
}

}  // namespace

class FutuNotifyPanel::Model final : public TradingTableModel {
  public:
    explicit Model(FutuNotifyPanel* panel) : TradingTableModel(kTitleKeys, panel), panel_(panel) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(panel_->rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const FutuNotifyModel& row = panel_->rows_[static_cast<std::size_t>(index.row())];
        // Answered before the column is looked at, so it serves the time and body cells alike; the
        // title cell is painted by its delegate, which asks textColor itself.
        if (role == Qt::ForegroundRole) return textColor(row);
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
            case 0:
                return QString::fromStdString(row.strTime);
            case 1:
                return QString::fromStdString(row.title);
            default:
                // Worked out once per reload in resetListData, so painting does not parse the
                // markup again.
                return row.shownContent;
        }
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

  private:
    FutuNotifyPanel* panel_;
};

// The title cell: the read or unread envelope, a gap, then the title, centred with its insets,
// shrinking to 12 before it is cut with an ellipsis.
class FutuNotifyPanel::TitleDelegate final : public QStyledItemDelegate {
  public:
    explicit TitleDelegate(FutuNotifyPanel* panel) : QStyledItemDelegate(panel), panel_(panel) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cast turns a negative row into a huge number, so the single test below refuses both
        // ends of the range.
        const auto r = static_cast<std::size_t>(index.row());
        if (r >= panel_->rows_.size()) return;
        const FutuNotifyModel& row = panel_->rows_[r];
        const QRect box = option.rect.adjusted(UiScale::px(kInset), 0, -UiScale::px(kInset), 0);
        const int mark = UiScale::px(kMarkSize);
        const int gap = UiScale::px(kMarkGap);
        QFont font = Font::Font_DefaultSize_NormalWeight().font();
        QFontMetrics metrics(font);
        const QString title = QString::fromStdString(row.title);
        // A cell 330 wide at scale 1 leaves a box of 300 and room for 300 - 20 - 4 = 276 of text.
        // A very narrow cell gives 0, not a negative width.
        const int room = std::max(0, box.width() - mark - gap);
        if (metrics.horizontalAdvance(title) > room) {
            font.setPixelSize(UiScale::px(12));
            // Metrics keep the font they were made from, so they are built again for the smaller
            // one; the cut and the centring below measure with them.
            metrics = QFontMetrics(font);
        }
        const QString shown = metrics.elidedText(title, Qt::ElideRight, room);
        const int width = mark + gap + metrics.horizontalAdvance(shown);
        // Mark, gap and text are centred as one group: a text of 100 in a box of 300 makes a group
        // of 124, which starts 88 in. A group wider than the box starts at its left edge.
        const int left = box.left() + std::max(0, (box.width() - width) / 2);
        const QPixmap icon = ImageMgr::pixmap(row.read ? "img/read.png" : "img/unread.png");
        if (!icon.isNull())
            painter->drawPixmap(QRect(left, box.center().y() - mark / 2, mark, mark), icon);
        painter->setFont(font);
        painter->setPen(textColor(row));
        painter->drawText(QRect(left + mark + gap, box.top(), room, box.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
        // The base paint is not called, so the cell's bottom and right lines are drawn here.
        painter->setPen(SkinMgr::Line());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }

  private:
    FutuNotifyPanel* panel_;
};

FutuNotifyPanel::FutuNotifyPanel(QWidget* parent) : NScrollControl(parent) {
    setObjectName(QStringLiteral("futuNotifyPanel"));
    // With nothing available yet this gives 180, 330 and 0; fitColumns sets the real body width on
    // the first show or resize.
    const auto widths = columnWidths(0);
    initControl(kTitleKeys, {widths.begin(), widths.end()});
    model_ = new Model(this);
    setModel(model_);
    // A view does not take ownership of its delegate, so the panel is its parent and deletes it.
    view()->setItemDelegateForColumn(1, new TitleDelegate(this));
    // Must come after model_ is set, because the reload ends by resetting the model.
    resetListData();
    updates_ = observe(topics::kUpdateDotNum, this, [this] { resetListData(); });
    // The times column follows a switch of the display time zone.
    zone_ = observe(topics::kChangeTimeZone, this, [this] { resetListData(); });
}

FutuNotifyPanel::~FutuNotifyPanel() = default;

std::array<double, 3> FutuNotifyPanel::columnWidths(double available) {
    // 1000 gives 180, 330 and 490; 400 would leave -110 for the body, which becomes 0.
    return {kTimeWidth, kTitleWidth, std::max(0.0, available - kTimeWidth - kTitleWidth)};
}

void FutuNotifyPanel::resetListData() {
    rows_.clear();
    for (const UserNewsInfo& news : UserNewsMgr::getInstance().vtUserNews())
        rows_.push_back({news.content, news.status == 1, news.title, news.strTime(), news.msgID,
                         shownText(news.content)});
    model_->reset();
}

void FutuNotifyPanel::selectListSelect(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    // A copy, so the id stays valid for the pop-up even if a reload clears rows_ in between.
    const FutuNotifyModel record = rows_[static_cast<std::size_t>(row)];
    // The mark turns once the gateway confirms the read and the store posts.
    if (!record.read) HandleMsg::GetInstance().sendReadMessage({record.msgID});
    engine::leaveUnawaited(NotifyItemPop::open(this, record.msgID), "the notice pop-up");
}

void FutuNotifyPanel::fitColumns() {
    // The body column takes what the time and title leave, instead of sharing out the rest.
    const auto widths = columnWidths(availableWidth(*this));
    // The same titles go in again; only the widths differ from the constructor's call.
    initControl(kTitleKeys, {widths.begin(), widths.end()});
}

void FutuNotifyPanel::resizeEvent(QResizeEvent* event) {
    fitColumns();
    NScrollControl::resizeEvent(event);
}

void FutuNotifyPanel::showEvent(QShowEvent* event) {
    fitColumns();
    NScrollControl::showEvent(event);
}

}  // namespace quillon
