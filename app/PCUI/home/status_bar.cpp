/*
 * Draws the window's status strip: a paging ticker of index quotes, a phone-app link, the
 * connection glyph, the clock with its zone picker, and the links, tools and settings buttons. One
 * timer turns the ticker's page and another checks whether the displayed minute changed;
 * notifications about connection, zone, colours and catalogue refresh the parts they touch.
 * placeItems() computes the boxes that painting, cursor, taps and tooltips share, so it must run
 * after a change of size or clock text. The ticker and the pop-up lists are separate widgets that
 * do their own painting and hit testing.
 */
#include "app/PCUI/home/status_bar.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/tools/tools_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

constexpr auto kPageTurn = std::chrono::seconds(3);
// The clock is checked each second but redrawn only when the displayed minute changes; the open
// zone picker uses the same period to tick its seconds.
constexpr auto kClockCheck = std::chrono::seconds(1);
constexpr auto kFrame = std::chrono::milliseconds(16);
// The slide counts 16 ms per frame rather than measuring time: 31 frames make 496 ms, and the 32nd
// passes 500 and ends it.
constexpr double kTurnMs = 500;
constexpr double kIcon = 16;
constexpr double kMargin = 10;
// Bounds both the picker's rows and the stored zone setting; each number below it needs a
// "country<n>" text.
constexpr int kZones = 7;
// Server times run on Beijing time; the zones' hours are counted from it.
constexpr int kBeijingOffset = 8 * 3600;
constexpr double kZoneRowWidth = 280;
constexpr double kZoneRowHeight = 36;
constexpr double kLinkRowWidth = 144;
constexpr double kLinkRowHeight = 32;

// The user's rise and fall colours, as the candles and the quote lists show them.
QColor riseFall(const StockInfo& stock) {
    // The sign of the change picks the colour; a change of exactly 0 takes the plain text colour.
    const double change = stock.tShortQuote.fRiseFall;
    if (change > 0) return SkinMgr::KLineRedCustom();
    if (change < 0) return SkinMgr::KLineGreenCustom();
    return SkinMgr::Font();
}

// An icon in one colour: its shape kept, its pixels painted over.
QPixmap tinted(QPixmap icon, const QColor& colour) {
    // A painter cannot draw on a null pixmap, so a missing image is handed back as it is.
    if (icon.isNull()) return icon;
    QPainter p(&icon);
    // SourceIn keeps the alpha of the pixels already there and takes the colour from the fill, so
    // transparent parts stay transparent. The pixmap came in by value, so the caller's copy keeps
    // its colours.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(icon.rect(), colour);
    return icon;
}

QString tip(std::string_view key) {
    return S().messageByName(key);
}

// The connection glyph: a plug's two pins over its body and cord; crossed out while broken.
void paintConnection(QPainter& p, const QRectF& box, bool normal) {
    const QColor tone = QColor::fromRgba(normal ? StatusBar::kNormal : StatusBar::kBroken);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The glyph is drawn on a 16-unit grid: in a 16-pixel box `u` is 1, in a 24-pixel box 1.5, and
    // the shape scales with it.
    const double u = box.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawRoundedRect(QRectF(box.left() + 3 * u, box.top() + 5 * u, 10 * u, 6 * u), 2 * u, 2 * u);
    p.drawRect(QRectF(box.left() + 5 * u, box.top() + 1 * u, 1.6 * u, 4 * u));
    p.drawRect(QRectF(box.left() + 9.4 * u, box.top() + 1 * u, 1.6 * u, 4 * u));
    p.drawRect(QRectF(box.left() + 7.2 * u, box.top() + 11 * u, 1.6 * u, 4 * u));
    if (!normal) {
        p.setPen(QPen(tone, 1.8 * u, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(box.left() + 1 * u, box.top() + 15 * u),
                   QPointF(box.right() - 1 * u, box.top() + 1 * u));
    }
    p.restore();
}

// Three links of a chain.
void paintLinks(QPainter& p, const QRectF& box, const QColor& tone) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double u = box.width() / 16;
    p.setPen(QPen(tone, 1.4 * u));
    p.setBrush(Qt::NoBrush);
    // The links are laid out along a horizontal axis around the centre and then turned; their
    // boxes, -7 to 1 and -1 to 7, overlap by 2 units so that they look joined.
    p.translate(box.center());
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-7 * u, -2.5 * u, 8 * u, 5 * u), 2.5 * u, 2.5 * u);
    p.drawRoundedRect(QRectF(-1 * u, -2.5 * u, 8 * u, 5 * u), 2.5 * u, 2.5 * u);
    p.restore();
}

// A gear: a ring with eight teeth.
void paintGear(QPainter& p, const QRectF& box, const QColor& tone) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double u = box.width() / 16;
    p.translate(box.center());
    p.setPen(QPen(tone, 2.4 * u, Qt::SolidLine, Qt::FlatCap));
    for (int k = 0; k < 8; ++k) {
        p.drawLine(QPointF(0, 5 * u), QPointF(0, 7.5 * u));
        // Eight turns of 45 degrees make a full circle, so each tooth is the same line drawn in a
        // rotated frame, and the rings below start from the original orientation.
        p.rotate(45);
    }
    p.setPen(QPen(tone, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 4.6 * u, 4.6 * u);
    p.drawEllipse(QPointF(0, 0), 1.8 * u, 1.8 * u);
    p.restore();
}

// A wrench: a handle with an open ring at its head.
void paintWrench(QPainter& p, const QRectF& box, const QColor& tone) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double u = box.width() / 16;
    p.translate(box.center());
    p.rotate(45);
    p.setPen(QPen(tone, 2.2 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -1 * u), QPointF(0, 7 * u));
    p.setPen(QPen(tone, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree: the ring starts at -60 degrees and runs
    // through 300, which leaves 60 degrees open.
    p.drawArc(QRectF(-3.5 * u, -7.5 * u, 7 * u, 7 * u), -60 * 16, 300 * 16);
    p.restore();
}

}  // namespace

// ---- State ----

void StatusBarState::onNetDisconnect(bool tradeGateway) {
    // The indicator follows the quote side alone; losing the trade gateway leaves it as it was.
    if (!tradeGateway) serverNormal_ = false;
}

void StatusBarState::onNetConnectSuccess() {
    serverNormal_ = true;
}

std::span<const std::string> StatusBarState::pageCodes() const {
    // The last group may be short, and a start beyond the codes gives an empty page. The span
    // points into tickerCodes_, so it must not be kept across setTickerCodes().
    const std::size_t from = static_cast<std::size_t>(group() * kGroupSize);
    if (from >= tickerCodes_.size()) return {};
    const std::size_t count = std::min<std::size_t>(kGroupSize, tickerCodes_.size() - from);
    return std::span<const std::string>(tickerCodes_).subspan(from, count);
}

bool StatusBarState::takeMinute(std::int64_t displayedSeconds) {
    // Floor division, so the minute before the epoch is not the minute after it.
    const std::int64_t minute =
        displayedSeconds >= 0 ? displayedSeconds / 60 : -((-displayedSeconds + 59) / 60);
    // Seconds 0 to 59 give minute 0, -1 and -60 give -1, and -61 gives -2. Any minute other than
    // the last one counts as new, also an earlier one after the clock was set back.
    if (minute == lastMinute_) return false;
    lastMinute_ = minute;
    return true;
}

// ---- Ticker ----

// The ticker's own layer: one group of index instruments, built when its page turns in and not
// repainted by quotes until the next turn.
class StatusTicker : public QWidget {
  public:
    // The texts and the colour are fixed when the page is built; only the code is used later, to
    // find the instrument again on a tap.
    struct Cell {
        std::string code;
        QString name;
        QString values;
        QColor tone;
    };

    explicit StatusTicker(QWidget* parent) : QWidget(parent), frame_(UiTimers::create(this)) {
        setObjectName("statusTicker");
        setMouseTracking(true);
    }

    // Shows a page; a turn slides the old page up and the new one in from below.
    void showPage(std::vector<Cell> cells, bool turn) {
        // On a turn the current page becomes the outgoing one before it is replaced; without a
        // turn nothing may slide out, so the outgoing page is emptied.
        outgoing_ = turn ? std::move(incoming_) : std::vector<Cell>{};
        incoming_ = std::move(cells);
        progress_ = turn ? 0 : 1;
        elapsedMs_ = 0;
        if (turn) {
            // The timer repeats until the progress reaches 1 and then stops itself, so a resting
            // ticker costs no repaints.
            frame_->start(kFrame, true, [this] {
                elapsedMs_ += static_cast<double>(kFrame.count());
                progress_ = std::min(1.0, elapsedMs_ / kTurnMs);
                if (progress_ >= 1) frame_->stop();
                update();
            });
        } else {
            // A plain refresh also ends a slide that is still running and shows the new page in
            // place at once.
            frame_->stop();
        }
        update();
    }

    // The shown page's cells that have room, and how many of the page's cells have none.
    std::vector<QRectF> shownCells() const { return layoutRow(incoming_); }
    // With three cells on the page and room for two, this gives 1.
    int leftOut() const { return static_cast<int>(incoming_.size() - layoutRow(incoming_).size()); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        static const QEasingCurve kCurve(QEasingCurve::OutCubic);
        // The shift runs from 0 to the full height. At height 30 and half the progress the cubic
        // curve gives 0.875, so the shift is 26.25: the old page stands at -26.25 and the new one
        // at 3.75.
        const double shift = kCurve.valueForProgress(progress_) * height();
        // The hit boxes are refilled from the incoming page alone; the outgoing row passes no
        // list, so it cannot be tapped.
        boxes_.clear();
        paintRow(p, outgoing_, -shift, nullptr);
        paintRow(p, incoming_, height() - shift, &boxes_);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        setCursor(hit(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const Cell* cell = hit(event->position());
        if (!cell) return;
        // Looked up now: the catalogue may have been rebuilt since the page was built.
        if (StockInfo* stock = StockData::GetInstance().getStock(cell->code))
            post(topics::kOpenStockInfo, stock);
    }

  private:
    // The boxes of the leading cells that fit the ticker whole (at the top 0); the cells after
    // the first that does not fit are left out, so no cell is cut at the edge.
    std::vector<QRectF> layoutRow(const std::vector<Cell>& cells) const {
        // Uses the same font as paintRow(), because the boxes are measured here and filled there.
        const QFontMetricsF metrics(Font::Font_DefaultSize_NormalWeight().font());
        std::vector<QRectF> boxes;
        double x = 0;
        for (const Cell& cell : cells) {
            const double nameWidth = metrics.horizontalAdvance(cell.name);
            const double valueWidth = metrics.horizontalAdvance(cell.values);
            const QRectF box(x, 0, nameWidth + UiScale::pxF(4) + valueWidth, height());
            // The loop stops here instead of trying narrower cells further on, so box k belongs to
            // cell k; paintRow(), hit() and leftOut() rely on that.
            if (box.right() > width()) break;
            boxes.push_back(box);
            // The gap of 16 lies between cells and does not count against the last one: leaving
            // scaling aside, a cell of name 40 and values 60 spans 0 to 104, and the next starts
            // at 120.
            x = box.right() + UiScale::pxF(16);
        }
        return boxes;
    }

    void paintRow(QPainter& p, const std::vector<Cell>& cells, double top,
                  std::vector<QRectF>* boxes) const {
        const TextStyle& nameStyle = Font::Font_DefaultSize_NormalWeight();
        const QFontMetricsF nameMetrics(nameStyle.font());
        const std::vector<QRectF> fitting = layoutRow(cells);
        for (std::size_t k = 0; k < fitting.size(); ++k) {
            const Cell& cell = cells[k];
            // The layout is made at top 0 and moved by the slide's offset, so the stored boxes are
            // where the cells were drawn.
            const QRectF box = fitting[k].translated(0, top);
            const double nameWidth = nameMetrics.horizontalAdvance(cell.name);
            p.setFont(nameStyle.font());
            p.setPen(nameStyle.color);
            p.drawText(QRectF(box.left(), top, nameWidth, height()),
                       Qt::AlignLeft | Qt::AlignVCenter, cell.name);
            p.setPen(cell.tone);
            p.drawText(QRectF(box.left() + nameWidth + UiScale::pxF(4), top,
                              box.right() - box.left() - nameWidth - UiScale::pxF(4), height()),
                       Qt::AlignLeft | Qt::AlignVCenter, cell.values);
            if (boxes) boxes->push_back(box);
        }
    }

    const Cell* hit(QPointF at) const {
        // While the pages slide nothing can be hit, so a tap cannot land on a cell that is moving
        // away from the mouse.
        if (progress_ < 1) return nullptr;
        // The boxes date from the last paint while incoming_ may have been replaced since,
        // possibly by a shorter page; both bounds keep the index inside both lists.
        for (std::size_t k = 0; k < boxes_.size() && k < incoming_.size(); ++k)
            if (boxes_[k].contains(at)) return &incoming_[k];
        return nullptr;
    }

    std::unique_ptr<UiTimer> frame_;
    std::vector<Cell> outgoing_;
    std::vector<Cell> incoming_;
    // Cell boxes of the last paint, in the ticker's own coordinates.
    std::vector<QRectF> boxes_;
    // Runs from 0 at the start of a turn to 1 at rest; hit() accepts taps only at 1.
    double progress_ = 1;
    double elapsedMs_ = 0;
};

// ---- Pop-ups ----

// One row of a status-bar pop-up: an icon, a label, a text at the right, and what a tap does.
struct StatusPopupRow {
    QPixmap icon;
    // Width before scaling; the painted height follows from the picture's proportions.
    double iconWidth = 16;
    QString label;
    QString detail;
    // May be empty, in which case a tap only closes the list.
    std::function<void()> tap;
};

// The bar's pop-up lists (the time-zone picker and the link panel): rows highlighted under the
// mouse; a tap runs the row's action and closes the list, and so does a click outside it.
class StatusPopup : public BasePopupPanel, public BasePageState {
  public:
    using Rows = std::function<std::vector<StatusPopupRow>()>;

    StatusPopup(const char* name, double rowWidth, double rowHeight, Rows rows)
        : BasePopupPanel(nullptr),
          BasePageState(this),
          rowWidth_(rowWidth),
          rowHeight_(rowHeight),
          rows_(std::move(rows)) {
        setObjectName(name);
        setMouseTracking(true);
        // The rows are built before the size is set, since their number decides the height; the
        // extra 2 is one pixel of border above and one below.
        current_ = rows_();
        setFixedSize(
            UiScale::size(rowWidth_, rowHeight_ * static_cast<double>(current_.size()) + 2));
        initState();
        initBottomToTopAnim();
        createAnimation(this);
    }
    // Rebuilds the rows every `period` (the picker's times tick).
    void refreshEvery(std::chrono::milliseconds period) {
        // The list owns the timer, so the refreshing ends with the list.
        tick_ = UiTimers::create(this);
        tick_->start(period, true, [this] { rebuild(); });
    }
    void rebuild() override {
        // The size stays as the constructor set it, so the row source must keep returning the same
        // number of rows.
        current_ = rows_();
        update();
    }
    const std::vector<StatusPopupRow>& rows() const { return current_; }
    // A tap on a row, as the mouse gives it.
    void tapRow(std::size_t index) {
        if (index >= current_.size()) return;
        // The action is copied before the list is hidden, so it stays valid whatever closing, or
        // the action itself, does to the rows. Hiding comes first so that the action runs with the
        // list already closing.
        const auto tap = current_[index].tap;
        hide();
        if (tap) tap();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(SkinMgr::OutLine(), 1));
        p.setBrush(SkinMgr::Panel());
        // The half-pixel inset puts the one-pixel outline on whole pixels instead of spreading it
        // over two.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        const double pad = UiScale::pxF(10);
        for (std::size_t k = 0; k < current_.size(); ++k) {
            const StatusPopupRow& row = current_[k];
            const QRectF box = rowBox(k);
            if (static_cast<int>(k) == hovered_) p.fillRect(box, SkinMgr::highlight());
            double x = box.left() + pad;
            if (!row.icon.isNull()) {
                const double w = UiScale::pxF(row.iconWidth);
                // A 60 by 40 picture at width 30 becomes 20 high; the lower bound of 1 keeps the
                // division from ever being by zero.
                const double h = w * row.icon.height() / std::max(1, row.icon.width());
                p.drawPixmap(QRectF(x, box.center().y() - h / 2, w, h), row.icon,
                             QRectF(row.icon.rect()));
                // A row without an icon skips this advance, so its label starts at the left
                // padding.
                x += w + UiScale::pxF(6);
            }
            p.setPen(style.color);
            p.drawText(QRectF(x, box.top(), box.right() - x - pad, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, row.label);
            if (!row.detail.isEmpty())
                p.drawText(box.adjusted(0, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter,
                           row.detail);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const int at = rowAt(event->position());
        // Repaints only when the mouse reaches another row, not on each move within one.
        if (at != hovered_) {
            hovered_ = at;
            update();
        }
    }
    void leaveEvent(QEvent* event) override {
        hovered_ = -1;
        update();
        BasePopupPanel::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const int at = rowAt(event->position());
        if (event->button() == Qt::LeftButton && at >= 0) tapRow(static_cast<std::size_t>(at));
    }

  private:
    QRectF rowBox(std::size_t k) const {
        const double h = UiScale::pxF(rowHeight_);
        // Starts below the one-pixel border: with a scaled height of 36, row 0 covers 1 to 37 and
        // row 2 starts at 73.
        return {1, 1 + h * static_cast<double>(k), width() - 2.0, h};
    }
    int rowAt(QPointF at) const {
        // Neighbouring boxes share an edge and QRectF counts its edges as inside, so a point
        // exactly on it goes to the upper row. The border outside the rows gives -1.
        for (std::size_t k = 0; k < current_.size(); ++k)
            if (rowBox(k).contains(at)) return static_cast<int>(k);
        return -1;
    }

    double rowWidth_;
    double rowHeight_;
    // Called again on each rebuild, so the rows show the values of that moment.
    Rows rows_;
    std::vector<StatusPopupRow> current_;
    std::unique_ptr<UiTimer> tick_;
    // Index of the row under the mouse, or -1 for none.
    int hovered_ = -1;
};

static std::vector<StatusPopupRow> zoneRows() {
    std::vector<StatusPopupRow> rows;
    const auto& offsets = TimeZoneData::vtTimeDiff();
    const std::int64_t server = UserData::GetInstance().getServerTime();
    const auto& cities = TimeZoneData::cities();
    for (int zone = 0; zone < kZones; ++zone) {
        const auto index = static_cast<std::size_t>(zone);
        // A zone without an offset entry falls back to 0 and so shows Beijing time.
        const std::int64_t hours = index < offsets.size() ? offsets[index] : 0;
        StatusPopupRow row;
        // A zone without a city entry keeps a null icon and is shown without a flag.
        if (index < cities.size())
            row.icon = ImageMgr::pixmap("img/timeZone/" + std::string(cities[index].flag));
        row.iconWidth = 30;
        row.label = S().messageByName("country" + std::to_string(zone));
        // The city's hours are counted from Beijing's, whatever the machine's zone.
        row.detail = QDateTime::fromSecsSinceEpoch(server, QTimeZone(kBeijingOffset + hours * 3600))
                         .toString("yyyy-MM-dd HH:mm:ss");
        // The zone is captured by value, because the loop variable is gone when the row is tapped.
        row.tap = [zone] { SettingData::GetInstance().tZone.setValue(std::int64_t{zone}); };
        rows.push_back(std::move(row));
    }
    return rows;
}

static std::vector<StatusPopupRow> linkRows() {
    // The addresses are the configuration's, so the server's file can set them; these are the
    // built-in defaults.
    struct Link {
        const char* label;
        const char* key;
        const char* address;
    };
    // The position in this table also picks the icon, so a link that is moved or inserted needs
    // its picture renumbered.
    static constexpr std::array<Link, 7> kLinks{{
        {"柯维官网", "linkHomeUrl", "https://www.corvel.example/"},
        {"柯维VIP", "linkVipUrl", "https://vip.corvel.example/"},
        {"资讯", "linkNewsUrl", "https://news.corvel.example/"},
        {"视频", "linkVideoUrl", "https://video.corvel.example/"},
        {"数据中心", "linkDataUrl", "https://data.corvel.example/"},
        {"财经日历", "linkCalendarUrl", "https://calendar.corvel.example/"},
        {"柯维期货", "linkFuturesUrl", "https://futures.corvel.example/"},
    }};
    std::vector<StatusPopupRow> rows;
    for (std::size_t k = 0; k < kLinks.size(); ++k) {
        StatusPopupRow row;
        // The picture number is the position plus one, padded to two digits: the first link uses
        // 01. The rows are built each time the list opens, so the tint follows the current skin.
        row.icon = tinted(
            ImageMgr::pixmap(
                QString("img/link/corvel_%1.png").arg(k + 1, 2, 10, QChar('0')).toStdString()),
            SkinMgr::Font());
        row.label = QString::fromUtf8(kLinks[k].label);
        const std::string address =
            Config::GetInstance().getString(kLinks[k].key, kLinks[k].address);
        // The action holds its own copy of the address, since it runs long after this function has
        // returned.
        row.tap = [address] {
            engine::leaveUnawaited(GlobalProcesses::launchURL(address), "launchURL");
        };
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- Bar ----

StatusBar::StatusBar(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("statusBar");
    setFixedHeight(UiScale::px(kHeight));
    // The keys stay with the rest of the window.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    constract();
    // Created before the notifications and the first refreshClock(), because placeItems() and
    // rebuildTicker() use it without a null check. As a child widget it is deleted with the bar.
    ticker_ = new StatusTicker(this);
    pageTimer_ = UiTimers::create(this);
    // The page number moves on first, so that rebuildTicker() builds the new page and slides it
    // in.
    pageTimer_->start(kPageTurn, true, [this] {
        state_.turnPage();
        rebuildTicker(true);
    });
    clockTimer_ = UiTimers::create(this);
    clockTimer_->start(kClockCheck, true, [this] { clockTick(); });
    findTickerCodes();
    addNotify(topics::kChangeTimeZone, [this] { refreshClock(); });
    addNotify(topics::kNetDisconnect, [this](bool trade) {
        state_.onNetDisconnect(trade);
        rebuild();
    });
    addNotify(topics::kNetConnectSuccess, [this] {
        state_.onNetConnectSuccess();
        rebuild();
    });
    addNotify(topics::kUpdateBottomPanel, [this] { rebuild(); });
    // The colours are stored in the cells when they are built, so a repaint alone would keep the
    // old ones.
    addNotify(topics::kInverseKlineColor, [this] { rebuildTicker(false); });
    // The catalogue replaces its records when it is rebuilt: the codes are looked up again.
    addNotify(topics::kFinishSymbolList, [this] {
        findTickerCodes();
        rebuildTicker(false);
    });
    initState();
    // Fills the clock text and places the items, which gives the ticker its width before its first
    // page is shown.
    refreshClock();
    rebuildTicker(false);
}

StatusBar::~StatusBar() {
    release();
    // Both timers' callbacks capture the bar, so they are destroyed here, while its state still
    // exists.
    pageTimer_.reset();
    clockTimer_.reset();
}

void StatusBar::findTickerCodes() {
    std::vector<std::string> found;
    const StockData& stocks = StockData::GetInstance();
    // Codes unknown to the catalogue are dropped here, before paging, so they leave no gaps in a
    // page; the order of kIndexCodes is kept.
    for (std::string_view code : StatusBarState::kIndexCodes)
        if (stocks.getStock(std::string(code))) found.emplace_back(code);
    state_.setTickerCodes(std::move(found));
}

void StatusBar::getShortQuote(CodeSet& codes) {
    if (!SettingData::GetInstance().showBottomQuote.get()) return;
    // Only the instruments the catalogue holds: the gateway knows no others.
    for (const std::string& code : state_.tickerCodes())
        codes.insert(code);
}

void StatusBar::rebuildTicker(bool turn) {
    std::vector<StatusTicker::Cell> cells;
    // With the setting off the cells stay empty, and showing that empty page clears the ticker.
    if (SettingData::GetInstance().showBottomQuote.get()) {
        const StockData& stocks = StockData::GetInstance();
        for (const std::string& code : state_.pageCodes()) {
            const StockInfo* stock = stocks.getStock(code);
            // The codes were checked when they were collected, but the record is fetched anew here
            // and may be missing by now.
            if (!stock) continue;
            cells.push_back({code, QString::fromStdString(stock->strName),
                             QString::fromStdString("  " + stock->strPrice + "   " +
                                                    stock->strRiseFall + "   " + stock->strPercent),
                             riseFall(*stock)});
        }
    }
    ticker_->showPage(std::move(cells), turn);
}

void StatusBar::rebuild() {
    // The clock comes first because it places the items, and with them the ticker's width, before
    // the page is rebuilt.
    refreshClock();
    rebuildTicker(false);
    update();
}

void StatusBar::clockTick() {
    // The zone's difference is added first, so the minute that is tested is the displayed one.
    const std::int64_t seconds =
        UserData::GetInstance().getServerTime() + TimeZoneData::iTimeDiffSecond();
    if (state_.takeMinute(seconds)) refreshClock();
}

void StatusBar::refreshClock() {
    int zone = static_cast<int>(SettingData::GetInstance().tZone.get());
    // A stored zone outside 0 to 6 is read as 0, so the text key below always names one of the
    // seven zones.
    if (zone < 0 || zone >= kZones) zone = 0;
    const QString moment =
        calendarDisplayTime(UserData::GetInstance().getServerTime()).toString("yyyy-MM-dd HH:mm");
    // The day the bar shows goes to the log once per day, for whoever compares it with a fill.
    if (const QString day = moment.left(10); day != shownDay_) {
        // The date is the first 10 characters of the "yyyy-MM-dd HH:mm" text. refreshClock() also
        // runs for zone changes and rebuilds, so remembering the day keeps those from repeating
        // the log line.
        shownDay_ = day;
        LogUtils::i("status bar: day " + day.toStdString());
    }
    clockText_ = intl::formatText(S().messageByName("bottomTime"),
                                  {S().messageByName("country" + std::to_string(zone)), moment});
    // The width of the clock text decides where the items to its left stand, so they are placed
    // again after the text changes.
    placeItems();
    update();
}

void StatusBar::placeItems() {
    const double icon = UiScale::pxF(kIcon);
    const double mid = height() / 2.0;
    const auto square = [&](double right) {
        return QRectF(right - icon, mid - icon / 2, icon, icon);
    };
    // `right` is the free edge, moving leftwards item by item. At width 1000 with icons of 16 the
    // settings stand at 974 to 990, the tools at 948 to 964 and the links at 922 to 938, which
    // leaves 912 as the clock's right edge.
    double right = width() - kMargin;
    items_.settings = square(right);
    right = items_.settings.left() - 10;
    if (PlatformData::isPC()) {
        items_.tools = square(right);
        right = items_.tools.left() - 10;
    } else {
        // An empty box contains no point and is skipped in painting, so the later code needs no
        // platform test; the links then move into the free place.
        items_.tools = QRectF();
    }
    items_.links = square(right);
    right = items_.links.left() - 10;
    const QFontMetricsF clockMetrics(Font::Font_SmallerSize_NormalWeight().font());
    // Icon, gap of 4, text, gap of 4, arrow of 6. paintEvent() takes the same parts off again
    // (icon + 14), so the two must change together.
    const double clockWidth = icon + 4 + clockMetrics.horizontalAdvance(clockText_) + 4 + 6;
    items_.clock = QRectF(right - clockWidth, 0, clockWidth, height());
    right = items_.clock.left() - 12;
    items_.indicator = square(right);
    right = items_.indicator.left() - 12;
    const QFontMetricsF linkMetrics(Font::Font_SmallSize_NormalWeight().font());
    const double linkWidth = linkMetrics.horizontalAdvance(S().phoneAppLink());
    items_.phoneLink = QRectF(right - linkWidth, 0, linkWidth, height());
    const int tickerRight = static_cast<int>(items_.phoneLink.left()) - 12;
    // The ticker gets whatever width the items leave; in a narrow bar that would be negative, so
    // it is held at 0 and no cell fits.
    ticker_->setGeometry(static_cast<int>(kMargin), 0,
                         std::max(0, tickerRight - static_cast<int>(kMargin)), height());
}

QRectF StatusBar::tickerRect() const {
    return QRectF(ticker_->geometry());
}

std::vector<QRectF> StatusBar::tickerCells() const {
    std::vector<QRectF> cells = ticker_->shownCells();
    for (QRectF& cell : cells)
        cell.translate(ticker_->pos());
    return cells;
}

int StatusBar::tickerLeftOut() const {
    return ticker_->leftOut();
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    // The items are placed from the right edge, so a new width moves each of them.
    placeItems();
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::Panel());
    const TextStyle& link = Font::Font_SmallSize_NormalWeight();
    QFont underlined = link.font();
    underlined.setUnderline(true);
    p.setFont(underlined);
    p.setPen(link.color);
    p.drawText(items_.phoneLink, Qt::AlignLeft | Qt::AlignVCenter, S().phoneAppLink());

    paintConnection(p, items_.indicator, state_.serverNormal());

    const double icon = items_.indicator.width();
    // Takes its top from the indicator, as both are squares of the same size centred in the bar.
    const QRectF clockIcon(items_.clock.left(), items_.indicator.top(), icon, icon);
    p.drawPixmap(clockIcon.toRect(), ImageMgr::pixmap("img/clock.png"));
    const TextStyle& clock = Font::Font_SmallerSize_NormalWeight();
    p.setFont(clock.font());
    p.setPen(clock.color);
    const QRectF text(clockIcon.right() + 4, 0, items_.clock.width() - icon - 14, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, clockText_);
    // The down arrow of the picker.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(clock.color);
    // The arrow is 6 wide and 3 high and fills the last 6 units that the clock's width reserves
    // for it.
    const double ax = items_.clock.right() - 6, ay = height() / 2.0 - 1.5;
    p.drawPolygon(QPolygonF({QPointF(ax, ay), QPointF(ax + 6, ay), QPointF(ax + 3, ay + 3)}));

    paintLinks(p, items_.links, SkinMgr::iconDefault());
    if (!items_.tools.isEmpty()) paintWrench(p, items_.tools, SkinMgr::iconDefault());
    paintGear(p, items_.settings, SkinMgr::iconDefault());
}

void StatusBar::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // The connection glyph is left out, since it has a tooltip but no tap. The ticker sets its own
    // cursor.
    const bool tappable = items_.phoneLink.contains(at) || items_.settings.contains(at) ||
                          items_.clock.contains(at) || items_.links.contains(at) ||
                          items_.tools.contains(at);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    BasePopupPanel::mouseMoveEvent(event);
}

void StatusBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    if (items_.phoneLink.contains(at)) {
        engine::leaveUnawaited(
            GlobalProcesses::launchURL(Config::GetInstance().getString("QuillonAppUrl")),
            "launchURL");
    } else if (items_.clock.contains(at)) {
        // The list is lifted by 270 while its seven rows of 36 plus the border take 254. The
        // refreshing starts once it is shown, so that the times keep ticking.
        openPopup(new StatusPopup("timeSelectPanel", kZoneRowWidth, kZoneRowHeight, zoneRows),
                  items_.clock, {20, 270}, kZoneRowWidth, kZoneRowHeight)
            ->refreshEvery(kClockCheck);
    } else if (items_.links.contains(at)) {
        openPopup(new StatusPopup("linkPanel", kLinkRowWidth, kLinkRowHeight, linkRows),
                  items_.links, {90, 224}, kLinkRowWidth, kLinkRowHeight);
    } else if (items_.tools.contains(at)) {
        // The menu stands above the button, its right edge at the button's right.
        auto* tools = new ToolsPanel();
        const QPointF corner = QPointF(mapTo(window(), items_.tools.topRight().toPoint()));
        tools->show(window(), corner - QPointF(0, 4), 0, 0, BasePopupPanel::kTopLeft);
        // The menu was made without a parent, so if show() did not leave it floating it is deleted
        // here.
        if (!tools->isFloating()) delete tools;
    } else if (items_.settings.contains(at)) {
        post(topics::kShowSetting, true);
    }
}

StatusPopup* StatusBar::openPopup(StatusPopup* popup, const QRectF& item, QPointF lift,
                                  double rowWidth, double rowHeight) {
    const double scale = UiScale::factor();
    const QPointF corner = QPointF(mapTo(window(), item.topLeft().toPoint()));
    const auto rows = static_cast<double>(popup->rows().size());
    // The vertical lift grows with the interface scale, as the scaled rows do; the sideways lift
    // stays in plain pixels. The row count comes from the list itself, so the height passed
    // matches what it built.
    popup->show(window(), corner - QPointF(lift.x(), lift.y() * scale), rowWidth,
                rowHeight * rows + 2);
    return popup;
}

bool StatusBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // pos() is in the bar's coordinates, as the item boxes are; the tooltip itself is placed
        // with globalPos().
        const QPointF at = help->pos();
        QString text;
        if (items_.indicator.contains(at))
            text = state_.serverNormal() ? Own().serverNormal() : Own().serverTrouble();
        else if (items_.links.contains(at))
            text = tip("relateLink");
        else if (items_.tools.contains(at))
            text = tip("tools");
        else if (items_.settings.contains(at))
            text = tip("setting");
        // Over the clock, the phone link or free space there is no text, and a tooltip still
        // showing from a neighbouring item is taken away.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return BasePopupPanel::event(event);
}

}  // namespace quillon
