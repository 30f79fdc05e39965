/*
 * Shows instruments as painted rows and turns clicks on them into two callbacks. The model keeps
 * code keys alone; painting and pressing both ask the catalogue for the current record through
 * stockAt, so a row whose instrument has gone stays blank and a press on it brings a warning. The
 * delegate takes its style and star rectangle from the view, which uses the same rectangle to tell
 * a star press from a row press. Mouse clicks and pressCode both end in act.
 */
#include "app/PCUI/watchlist/match_list.h"

#include <QAbstractItemDelegate>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// One match: the name, under it the main tag and the code, the star at the right.
class MatchDelegate : public QAbstractItemDelegate {
  public:
    // The view is also the delegate's parent and so deletes it; setItemDelegate alone takes no
    // ownership.
    explicit MatchDelegate(MatchListView* view) : QAbstractItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        view_->countPainted();
        const StockInfo* stock = view_->matches().stockAt(index.row());
        if (!stock) return;
        const QRect r = option.rect;
        const MatchListView::Style& style = view_->rowStyle();
        // The rows of one paint share this painter, so the font, pen and render hint set here are
        // undone by restore() at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const int left = UiScale::px(12);
        const int half = r.height() / 2;
        p->setFont(Font::Font_DefaultSize_NormalWeight().font());
        p->setPen(SkinMgr::Font());
        const QRect star = view_->toggleRect(r);
        // In a 60 px row at scale 1, half is 30: the name takes 9 to 29 and the second line starts
        // at 30. The width ends the text where the star begins.
        p->drawText(QRect(r.left() + left, r.top() + half - UiScale::px(21), star.left() - left,
                          UiScale::px(20)),
                    Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock->strName));
        int x = r.left() + left;
        const int lineTop = r.top() + half;
        if (stock->isMain) {
            const QPixmap tag = ImageMgr::pixmap("img/mainFutu.png");
            if (!tag.isNull()) {
                const int th = UiScale::px(14);
                // The tag keeps its proportions at a height of 14: a 56 by 28 picture becomes 28
                // wide and moves the code 32 to the right. A missing picture leaves x alone, so
                // the code starts under the name.
                const int tw = th * tag.width() / std::max(1, tag.height());
                p->drawPixmap(QRect(x, lineTop + UiScale::px(3), tw, th), tag);
                x += tw + UiScale::px(4);
            }
        }
        p->setFont(Font::LightFont_SmallSize_NormalWeight().font());
        p->setPen(SkinMgr::LightFont());
        p->drawText(QRect(x, lineTop, star.left() - x, UiScale::px(20)),
                    Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock->strCode));
        // A filled star in the watch list, an outlined one outside it.
        const bool held = FavoritesData::GetInstance().isAtFavorites(*stock);
        p->setFont(Font::Font_MaxSize_NormalWeight().font());
        p->setPen(held ? SkinMgr::Orange() : style.starOff);
        p->drawText(star, Qt::AlignCenter, held ? QStringLiteral("★") : QStringLiteral("☆"));
        if (style.separators)
            p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), SkinMgr::Line());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {view_->viewport()->width(), UiScale::px(view_->rowStyle().rowHeight)};
    }

  private:
    MatchListView* view_;
};

}  // namespace

void InstrumentRowsModel::setStocks(const std::vector<StockInfo*>& stocks) {
    // The reset makes attached views drop what they know of the old rows, so codes_ may change
    // only between its two calls. Entries must not be null, as each is dereferenced.
    beginResetModel();
    codes_.clear();
    codes_.reserve(stocks.size());
    for (const StockInfo* s : stocks)
        codes_.push_back(s->strCodeMarket);
    endResetModel();
}

StockInfo* InstrumentRowsModel::stockAt(int row) const {
    // Negative rows are refused before the cast to an unsigned index, where -1 would become a huge
    // number.
    if (row < 0 || row >= static_cast<int>(codes_.size())) return nullptr;
    return StockData::GetInstance().getStock(codes_[static_cast<std::size_t>(row)]);
}

int InstrumentRowsModel::rowOf(const std::string& code) const {
    const auto it = std::find(codes_.begin(), codes_.end(), code);
    return it == codes_.end() ? -1 : static_cast<int>(it - codes_.begin());
}

int InstrumentRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(codes_.size());
}

QVariant InstrumentRowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return QString::fromStdString(codes_[static_cast<std::size_t>(index.row())]);
}

MatchListView::MatchListView(Style style, Action onPress, Action onToggle, QWidget* parent)
    : QListView(parent),
      style_(std::move(style)),
      onPress_(std::move(onPress)),
      onToggle_(std::move(onToggle)),
      model_(this) {
    setModel(&model_);
    setItemDelegate(new MatchDelegate(this));
    // Every row is as high as the others, so the view places them without asking each one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(UiScale::px(style_.rowHeight) / 2);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, SkinMgr::Panel());
    setPalette(pal);
}

void MatchListView::setMatches(const std::vector<StockInfo*>& stocks) {
    model_.setStocks(stocks);
    // Laid out now rather than on the view's next timer, so the next paint shows the rows.
    doItemsLayout();
    scrollToTop();
}

QRect MatchListView::toggleRect(const QRect& row) const {
    const int s = UiScale::px(28);
    // QRect::right() is left + width - 1: in a 300 by 60 row at the origin the star starts at x =
    // 299 - 12 - 28 = 259 and y = 16.
    return {row.right() - UiScale::px(12) - s, row.top() + (row.height() - s) / 2, s, s};
}

// True means that the code is listed, even if act then finds the instrument gone and only warns.
bool MatchListView::pressCode(const std::string& code, bool onStar) {
    const auto& codes = model_.codes();
    const auto it = std::find(codes.begin(), codes.end(), code);
    if (it == codes.end()) return false;
    act(static_cast<int>(it - codes.begin()), onStar);
    return true;
}

void MatchListView::act(int row, bool onStar) {
    StockInfo* stock = model_.stockAt(row);
    if (!stock) {
        GlobalDialogs::ShowWarning(S().instrumentGone().toStdString());
        return;
    }
    // The callbacks may refill the list or close the screen that holds it.
    QPointer<MatchListView> self = this;
    // A copy: the call may replace the view's own.
    const Action action = onStar ? onToggle_ : onPress_;
    if (action) action(*stock);
    // The pointer is null if the callback deleted the view, and then no member may be touched.
    // Otherwise the repaint brings the star's new state.
    if (self) viewport()->update();
}

void MatchListView::paintEvent(QPaintEvent* event) {
    // Back to zero before the base class paints; the delegate then adds one for each row it is
    // asked to draw.
    painted_ = 0;
    QListView::paintEvent(event);
}

void MatchListView::mousePressEvent(QMouseEvent* event) {
    // No selection and no drag: the release decides.
    event->accept();
}

void MatchListView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void MatchListView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return;
    // The row's rectangle and the event's position are both in viewport coordinates, so the star
    // that was drawn is exactly the area that reacts.
    act(index.row(), toggleRect(visualRect(index)).contains(at));
}

}  // namespace quillon
