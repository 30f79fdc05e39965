#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class StatusPopup;
class StatusTicker;
class UiTimer;

// What the status bar shows apart from its painting: the server indicator, the ticker's page and
// the minute the clock last showed.
class StatusBarState {
  public:
    static constexpr std::array<std::string_view, 9> kIndexCodes{
        "FTSE.INDEX", "N225.INDEX", "HSI.INDEX", "000001.SH", "399001.SZ",
        "000300.SH",  "DJI.INDEX",  "DXY.NYF",   "SPX.INDEX"};
    static constexpr int kGroupSize = 3;
    static constexpr int kGroups = 3;

    // The quote gateway closed (false) or a trading gateway dropped (true, which the
    // indicator ignores: the prices on screen still come from the quote gateway).
    void onNetDisconnect(bool tradeGateway);
    // The gateway login after a (re)connect.
    void onNetConnectSuccess();
    bool serverNormal() const { return serverNormal_; }

    // The instruments the ticker turns through, as code keys, in index-list order.
    void setTickerCodes(std::vector<std::string> codes) { tickerCodes_ = std::move(codes); }
    const std::vector<std::string>& tickerCodes() const { return tickerCodes_; }
    void turnPage() { ++page_; }
    std::int64_t page() const { return page_; }
    int group() const { return static_cast<int>(page_ % kGroups); }
    // The codes of the current group: positions 3g..3g+2 that the list holds.
    std::span<const std::string> pageCodes() const;

    // Stores the minute of a displayed moment (seconds); true when it differs from the last.
    bool takeMinute(std::int64_t displayedSeconds);

  private:
    bool serverNormal_ = true;
    std::vector<std::string> tickerCodes_;
    std::int64_t page_ = 0;
    std::int64_t lastMinute_ = -1;
};

// The bar along the bottom of the main window, 28 × the UI scale high: the index ticker, the
// phone-app link, the server indicator, the clock in the display time zone, the related links,
// the tools (desktop systems) and the settings button.
class StatusBar : public BasePopupPanel, public BasePageState, public BaseShortSubscribe {
  public:
    static constexpr double kHeight = 28;
    static constexpr QRgb kNormal = 0xFF08A68C;
    static constexpr QRgb kBroken = 0xFFD94C58;

    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    const StatusBarState& state() const { return state_; }
    // Where the server indicator is drawn, in the bar's coordinates.
    QRectF indicatorRect() const { return items_.indicator; }
    // The clock (a tap opens the time-zone picker) and the related-links button.
    QRectF clockRect() const { return items_.clock; }
    QRectF linksRect() const { return items_.links; }
    // The tools button (desktop systems only; empty elsewhere).
    QRectF toolsRect() const { return items_.tools; }
    QRectF settingsRect() const { return items_.settings; }
    QRectF phoneLinkRect() const { return items_.phoneLink; }
    // The ticker's place, the boxes of the shown page's cells (both in the bar's coordinates)
    // and how many of the page's cells are left out for want of room.
    QRectF tickerRect() const;
    std::vector<QRectF> tickerCells() const;
    int tickerLeftOut() const;
    QString clockText() const { return clockText_; }
    void getShortQuote(CodeSet& codes) override;
    void rebuild() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Items {
        QRectF phoneLink, indicator, clock, links, tools, settings;
    };
    void findTickerCodes();
    void rebuildTicker(bool turn);
    void clockTick();
    void refreshClock();
    void placeItems();
    // Shows a pop-up above an item, its corner lifted by `lift` (the height part scaled).
    StatusPopup* openPopup(StatusPopup* popup, const QRectF& item, QPointF lift, double rowWidth,
                           double rowHeight);

    StatusBarState state_;
    Items items_;
    QString clockText_;
    QString shownDay_;
    StatusTicker* ticker_ = nullptr;
    std::unique_ptr<UiTimer> pageTimer_;
    std::unique_ptr<UiTimer> clockTimer_;
};

}  // namespace quillon
