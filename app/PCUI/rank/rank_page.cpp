/*
 * Paints a ranking board by hand from the lists that RankMgr holds. The page turns the chosen
 * period and account tab into strRankKey, and arrRank and myRank look that key up whenever the
 * board paints, so the board keeps no rows of its own. A tap goes from the board to chooseTime or
 * chooseType, which ask RankMgr again; kUpdateRankAll later leads to updateInfo and a repaint.
 * Painting the foot of the list calls loadMore, which holds back repeated requests.
 */
#include "app/PCUI/rank/rank_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr double kRowHeight = 40;
constexpr double kRankCell = 32;
// Width shares of the columns. The rank column has 0 because its width is fixed by kRankCell; the
// others add up to 13, the divisor in cells(), so both must change together.
constexpr std::array<int, 5> arrFlex{0, 4, 3, 2, 4};
// In the order of iTimeIndex, which also indexes timeRects().
constexpr const char* kTimeKeys[] = {"weekRank", "monthRank", "AnnualRank"};
const QColor kGainUp(0xFFD94C58);
const QColor kGainDown(0xFF08A68C);
const QColor kOwnFrame(0xFFFE7241);
// Gold, silver and bronze grounds of the first three rows.
const QColor kPodium[] = {QColor::fromRgba(0x33F5C342), QColor::fromRgba(0x33B8C2CC),
                          QColor::fromRgba(0x33D9925B)};

// Skin 0 is the light one; any other index takes the "D" pictures.
bool darkSkin() {
    return SkinMgr::s_iSkinIndex() != 0;
}

}  // namespace

// The painted page: head, tabs, titles, rows and the own row; taps choose a period or a tab.
class RankBoard : public QWidget {
  public:
    // The board keeps a reference to the page and calls back into it, so the page must outlive it.
    explicit RankBoard(RankPage& page) : QWidget(), page_(page) {
        setObjectName("rankBoard");
        setFixedSize(UiScale::size(RankPage::kWidth, RankPage::kHeight));
        setMouseTracking(true);
    }
    // Used both for painting and for hit testing, so a tap lands on what is drawn. The three cells
    // are laid out from the left so that the last ends 16 units before the right edge.
    std::array<QRect, 3> timeRects() const {
        std::array<QRect, 3> out;
        const int w = UiScale::px(44), h = UiScale::px(24);
        int x = width() - UiScale::px(16) - 3 * w;
        for (QRect& r : out) {
            r = QRect(x, UiScale::px(20), w, h);
            x += w;
        }
        return out;
    }
    std::array<QRect, 5> tabRects() const {
        std::array<QRect, 5> out;
        const int margin = UiScale::px(16);
        // Whole pixels: a remainder of up to 4 stays free at the right.
        const int each = (width() - 2 * margin) / 5;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] =
                QRect(margin + static_cast<int>(i) * each, UiScale::px(60), each, UiScale::px(42));
        return out;
    }
    int listTop() const { return UiScale::px(140); }
    int rowHeight() const { return UiScale::px(kRowHeight); }
    // The rows the list has room for above the own row.
    int visibleRows() const {
        // The division rounds down, so a row that fits only in part is left out. At scale 1 a
        // height of 640 would leave 444 for the list, which is 11 rows of 40.
        return (height() - listTop() - rowHeight() - UiScale::px(16)) / rowHeight();
    }
    // Index of the first list row shown, counted in rows, not pixels; the page sets it back to 0
    // when the list is updated.
    int scroll = 0;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        const auto times = timeRects();
        for (std::size_t i = 0; i < times.size(); ++i)
            if (times[i].contains(at)) return page_.chooseTime(static_cast<int>(i));
        const auto tabs = tabRects();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].contains(at)) return page_.chooseType(static_cast<int>(i));
    }
    void wheelEvent(QWheelEvent* event) override {
        const auto* rows = page_.arrRank();
        const int count = rows ? static_cast<int>(rows->size()) : 0;
        // Never below 0, as std::clamp needs an upper bound no smaller than the lower one. With 20
        // rows and 11 visible the offset stops at 9; a list that fits stays at 0.
        const int most = std::max(0, count - visibleRows());
        scroll = std::clamp(scroll + (event->angleDelta().y() < 0 ? 1 : -1), 0, most);
        update();
    }

  private:
    void paintRow(QPainter& p, int top, const ItemRankData& row, bool own);
    // The title line, the list rows and the own row share these cells, which keeps their columns
    // aligned.
    std::array<QRect, 5> cells(int top) const {
        std::array<QRect, 5> out;
        const int margin = UiScale::px(16);
        const int rank = UiScale::px(kRankCell);
        const int rest = width() - 2 * margin - rank;
        out[0] = QRect(margin, top, rank, rowHeight());
        int x = margin + rank;
        for (std::size_t i = 1; i < out.size(); ++i) {
            // A remaining width of 390 gives 120, 90, 60 and 120.
            const int w = rest * arrFlex[i] / 13;
            out[i] = QRect(x, top, w, rowHeight());
            x += w;
        }
        // Moves only the right edge, so the right-aligned gain column ends 8 units inside the
        // margin.
        out[4].setRight(width() - margin - UiScale::px(8));
        return out;
    }
    RankPage& page_;
};

void RankBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const S s;
    // The title picture and the periods.
    const QPixmap title =
        ImageMgr::pixmap(darkSkin() ? "img/rank/rankTitleD.png" : "img/rank/rankTitle.png");
    if (!title.isNull())
        p.drawPixmap(QRect(UiScale::px(40), UiScale::px(14), UiScale::px(206), UiScale::px(32)),
                     title);
    const auto times = timeRects();
    p.setFont(Font::Font_DefaultSize_NormalWeight().font());
    for (std::size_t i = 0; i < times.size(); ++i) {
        p.setPen(static_cast<int>(i) == page_.iTimeIndex ? SkinMgr::Font() : SkinMgr::TipFont());
        p.drawText(times[i], Qt::AlignCenter, s.messageByName(kTimeKeys[i]));
        if (i > 0) {
            p.setPen(SkinMgr::Line());
            p.drawLine(times[i].left(), times[i].top() + 6, times[i].left(), times[i].bottom() - 6);
        }
    }
    // The account tabs.
    const auto tabs = tabRects();
    const bool english = SettingData::GetInstance().language.get() == 0;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool chosen = static_cast<int>(i) == page_.iTypeIndex;
        const std::string name = std::string("img/rank/") + RankPage::arrTypeImage[i] +
                                 (english ? "E" : "") + (darkSkin() ? "D.png" : ".png");
        const int h = UiScale::px(chosen ? 42 : 36);
        // Tabs stand on a common bottom line; the chosen one is taller and so rises above the
        // others.
        const QRect box(tabs[i].left(), tabs[i].bottom() - h, tabs[i].width(), h);
        if (chosen) {
            const QPixmap ground =
                ImageMgr::pixmap(darkSkin() ? "img/rank/selectD.png" : "img/rank/select.png");
            if (!ground.isNull())
                p.drawPixmap(
                    QRect(box.left(), box.bottom() - UiScale::px(40), box.width(), UiScale::px(40)),
                    ground);
        }
        const QPixmap icon = ImageMgr::pixmap(name);
        if (!icon.isNull()) {
            // Fitted into the tab without distortion, then centred in it.
            const QSize size = icon.size().scaled(box.size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size),
                         icon);
        }
    }
    // The column titles.
    p.setFont(Font::TipFont_SmallSize_NormalWeight().font());
    p.setPen(SkinMgr::TipFont());
    const auto titles = cells(UiScale::px(108));
    const char* keys[] = {"orderRankingTitle_0_0", "orderRankingTitle_0_1", "orderRankingTitle_0_2",
                          "orderRankingTitle_0_3", RankPage::gainTitleKey(page_.iTypeIndex)};
    for (std::size_t i = 0; i < titles.size(); ++i)
        p.drawText(titles[i].adjusted(0, 0, 0, -UiScale::px(8)),
                   (i == 4 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                   s.messageByName(keys[i]));
    // The rows.
    if (const auto* rows = page_.arrRank()) {
        const int count = static_cast<int>(rows->size());
        for (int i = scroll, shown = 0; i < count && shown < visibleRows(); ++i, ++shown) {
            const int top = listTop() + shown * rowHeight();
            // Tests the place in the list, not on screen, so the coloured grounds scroll away with
            // the first three rows.
            if (i < 3)
                p.fillRect(QRect(UiScale::px(8), top, width() - UiScale::px(16), rowHeight()),
                           kPodium[i]);
            paintRow(p, top, (*rows)[static_cast<std::size_t>(i)], false);
        }
        // True once the last row is in view, and also for a list shorter than the view. With 50
        // rows and 11 visible it holds from offset 39.
        if (scroll + visibleRows() >= count) page_.loadMore();
    }
    // Drawn at a fixed place below the list, whatever the scroll offset, and left out while there
    // is no own entry.
    if (const ItemRankData* own = page_.myRank()) {
        const int top = height() - UiScale::px(16) - rowHeight();
        QPainterPath frame;
        // On half pixels: a crisp one-pixel frame.
        frame.addRoundedRect(
            QRectF(UiScale::px(8) + 0.5, top + 0.5, width() - UiScale::px(16) - 1, rowHeight() - 1),
            4, 4);
        p.setPen(QPen(kOwnFrame, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(frame);
        paintRow(p, top, *own, true);
    }
}

void RankBoard::paintRow(QPainter& p, int top, const ItemRankData& row, bool own) {
    const auto c = cells(top);
    const auto& texts = row.data.strData;
    // A row may carry fewer texts than there are columns; a missing one is drawn as empty.
    const auto text = [&](std::size_t i) {
        return i < texts.size() ? QString::fromStdString(texts[i]) : QString();
    };
    const int rank = row.data.pos.value_or(0);
    // The own row is ruled out first because it lives in another container, and subtracting
    // pointers means something only within one array. Callers must therefore pass a row of
    // arrRank() itself, not a copy, when own is false.
    const bool podium =
        !own && page_.arrRank() && !page_.arrRank()->empty() && &row - page_.arrRank()->data() < 3;
    // The own row gets a medal too if its rank is in mapMedal: rank 2 shows the picture, rank 57
    // the number text. A missing rank counts as 0, which is not in the map.
    if (podium || page_.mapMedal.contains(rank)) {
        const QPixmap medal = ImageMgr::pixmap("img/icon_rank_" + std::to_string(rank) + ".png");
        if (!medal.isNull()) {
            const int h = UiScale::px(29);
            p.drawPixmap(QRect(c[0].center().x() - h / 2, c[0].center().y() - h / 2, h, h), medal);
        }
    } else {
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(own ? kOwnFrame : SkinMgr::TipFont());
        p.drawText(c[0], Qt::AlignCenter, text(0));
    }
    p.setFont(Font::Font_DefaultSize_NormalWeight().font());
    p.setPen(SkinMgr::Font());
    const QFontMetrics metrics(p.font());
    p.drawText(c[1], Qt::AlignCenter, metrics.elidedText(text(1), Qt::ElideRight, c[1].width()));
    p.drawText(c[2], Qt::AlignCenter, text(2));
    p.drawText(c[3], Qt::AlignCenter, text(3));
    p.setPen(RankPage::isGain(texts.size() > 4 ? texts[4] : std::string()) ? kGainUp : kGainDown);
    p.drawText(c[4], Qt::AlignRight | Qt::AlignVCenter, text(4));
}

// ---- The page ----

RankPage::RankPage(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("rankPage");
    board_ = new RankBoard(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(singleBg(board_, {.width = kWidth}));
    // Subscribed before the first request below, so that an update it brings about finds the page
    // listening.
    addNotify(topics::kUpdateRankAll, [this] { updateInfo(); });
    mapMedal = {{1, 1}, {2, 2}, {3, 3}};
    initState();
    getRankInfo(0, 0);
}

RankPage::~RankPage() = default;

RankPage* RankPage::open(QWidget* context) {
    auto* page = new RankPage;
    // The anchor is the middle of the window that holds the context widget, not of the widget
    // itself; the context must not be null.
    const QWidget* window = context->window();
    page->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
               BasePopupPanel::kCenter);
    return page;
}

// The index must be a valid position in arrAccountType, as it is not checked here.
const char* RankPage::gainTitleKey(int typeIndex) {
    const auto type = arrAccountType[static_cast<std::size_t>(typeIndex)];
    return type == StockAccountType::StockAccountType_FXSpot ||
                   type == StockAccountType::StockAccountType_FnFut
               ? "orderRankingTitle_0_5"
               : "orderRankingTitle_0_4";
}

bool RankPage::isGain(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "12.5%" is a gain, since parsing stops after the number; "0.00", "-3", "--" and an empty
    // text are not, and take the other colour.
    return end != text.c_str() && !std::isnan(value) && value > 0;
}

void RankPage::getRankInfo(int timeIndex, int typeIndex) {
    RankMgr& ranks = RankMgr::GetInstance();
    // The choice counts from 0, the request from 1: index 2 asks for period 3.
    const int period = timeIndex + 1;
    const auto type = arrAccountType[static_cast<std::size_t>(typeIndex)];
    if (type == StockAccountType::StockAccountType_CnFut) {
        // The key returned here selects the list that arrRank() and myRank() read from now on.
        strRankKey = ranks.getFutuRank(period);
        ranks.getFutuRank(period, UserData::GetInstance().getStrUserID());
    } else {
        strRankKey = ranks.sendMessage(period, static_cast<int>(type));
    }
}

// Null until a key is set and a list is stored under it. The pointer leads into RankMgr's own
// container, so fetch it anew for each use instead of keeping it.
const std::vector<ItemRankData>* RankPage::arrRank() const {
    if (!strRankKey) return nullptr;
    const auto& lists = RankMgr::GetInstance().rankList;
    const auto it = lists.find(*strRankKey);
    return it == lists.end() ? nullptr : &it->second;
}

const ItemRankData* RankPage::myRank() const {
    if (!strRankKey) return nullptr;
    const auto& own = RankMgr::GetInstance().myRank;
    const auto it = own.find(*strRankKey);
    return it == own.end() ? nullptr : &it->second;
}

void RankPage::updateInfo() {
    board_->scroll = 0;
    board_->update();
}

void RankPage::chooseTime(int index) {
    iTimeIndex = index;
    // The guard in loadMore compares lengths only; without this reset, a new list as long as the
    // previous one could not ask for more.
    moreAskedAt_ = 0;
    getRankInfo(iTimeIndex, iTypeIndex);
    // The choice shows at once; the rows follow with the reply.
    board_->update();
}

void RankPage::chooseType(int index) {
    iTypeIndex = index;
    moreAskedAt_ = 0;
    getRankInfo(iTimeIndex, iTypeIndex);
    board_->scroll = 0;
    board_->update();
}

void RankPage::loadMore() {
    if (arrAccountType[static_cast<std::size_t>(iTypeIndex)] !=
        StockAccountType::StockAccountType_CnFut)
        return;
    // Once per length of the list: every paint at its foot would ask again.
    const auto* rows = arrRank();
    const std::size_t length = rows ? rows->size() : 0;
    if (length == 0 || length == moreAskedAt_) return;
    // Noted before asking. If 50 rows grow to 100, the length differs and the next visit to the
    // foot asks again; if nothing is added, it stays 50 and the requests stop.
    moreAskedAt_ = length;
    RankMgr::GetInstance().getFutuRank(iTimeIndex + 1, std::nullopt, true);
}

}  // namespace quillon
