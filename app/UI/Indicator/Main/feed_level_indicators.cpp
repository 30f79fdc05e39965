/*
 * Draws two overlays on the main price chart from data that arrives from outside: six analyst
 * levels with a direction arrow, and a panel of pending long and short orders per price band. The
 * first borrows its record from the feed's shared store and looks it up while painting. The second
 * fetches its own: bar updates trigger a request, the reply is decoded into bands, setPos turns
 * prices into pixels, and paint and the legend read the result. Positions therefore have to be
 * recomputed whenever the bands, the step or the price mapping change.
 */
#include "app/UI/Indicator/Main/feed_level_indicators.h"

#include <fmt/format.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/quotes/tc_point_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/my_icon_sprite.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/decimal_text.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// Text drawn with its top-left corner at a point, in one line of the given height factor.
void drawText(QPainter& painter, const QFont& font, const QString& text, QPointF topLeft,
              QColor colour, double lineHeight) {
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(colour);
    // The line box comes from the pixel size, so the font must have been set in pixels; Qt reports
    // -1 for one set in points.
    const double box = lineHeight * font.pixelSize();
    // QPainter takes the baseline, not the top. With a 12 px font and factor 1.5 the box is 18; if
    // the metrics give height 14 and ascent 11, the baseline lies 2 + 11 = 13 below the top.
    painter.drawText(
        QPointF(topLeft.x(), topLeft.y() + (box - metrics.height()) / 2 + metrics.ascent()), text);
}

// Rounds both sides up to whole pixels. Pass the same height factor as to drawText, or text
// centred with this size shifts vertically.
QSizeF textSize(const QFont& font, const QString& text, double lineHeight) {
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(lineHeight * font.pixelSize())};
}

}  // namespace

// ---- TCPOINT ----

IndicatorTcPoint::IndicatorTcPoint(IndicatorHost& manager,
                                   std::unique_ptr<IndicatorSettingBase> setting, double share)
    : IndicatorBase(IndicatorType::TCPOINT, manager, std::move(setting), share) {
    init();
    if (const StockInfo* stock = klineParse ? klineParse->instrument() : nullptr)
        TCPointData::GetInstance().requestToPointHtml(stock->strCode);
}

void IndicatorTcPoint::initPainter() {
    // Rebuilt from scratch, so a repeated call after a settings change does not append a second
    // set of pens.
    vtPaint.clear();
    if (setting)
        for (const IndicatorLine& line : setting->vtLine)
            vtPaint.push_back(mainchart::linePen(line));
    iLineNum = static_cast<int>(vtPaint.size());
}

// Keeps a pointer into the feed's own map, so the record is not owned here and later changes to
// that entry show without another lookup. Until the instrument has an entry the pointer stays null
// and each paint tries again.
void IndicatorTcPoint::_getTcPointData() {
    const StockInfo* stock = klineParse ? klineParse->instrument() : nullptr;
    if (!stock || pPointData) return;
    auto& feed = TCPointData::GetInstance();
    if (const auto it = feed.mapTCPoint.find(stock->strCode); it != feed.mapTCPoint.end())
        pPointData = &it->second;
}

void IndicatorTcPoint::paint(QPainter& painter, const QSizeF& size) {
    // The paint that finds the record draws nothing itself; the levels appear with the next one.
    if (!pPointData) {
        _getTcPointData();
        return;
    }
    const auto bars = klineParse->bars();
    const PriceMapping m = klineParse->priceMapping();
    const double w = size.width();
    const double fontSize = fFontSize.value_or(Font::SMALL_FONT_SIZE());
    const QFont font = mainchart::legendFont(fontSize);
    const STTCPointData& d = *pPointData;
    // The order ties each level to a settings line: pen 0 draws the third resistance, pen 3 the
    // first support, pen 5 the third support.
    const double levels[] = {d.fResistance3, d.fResistance2, d.fResistance1,
                             d.fSupport1,    d.fSupport2,    d.fSupport3};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Bounds both arrays: no more than six levels, and no more than there are pens.
    const int count = std::min(iLineNum, 6);
    for (int i = 0; i < count; ++i) {
        const double y = mainchart::priceY(m, levels[i]);
        if (!std::isfinite(y)) continue;
        const QPen& pen = vtPaint[static_cast<std::size_t>(i)];
        painter.setPen(pen);
        // The line stops 50 px before the right edge, where the 50 by 20 px value tag centred on
        // the same height begins.
        painter.drawLine(QPointF(0, y), QPointF(w - 50, y));
        painter.fillRect(QRectF(QPointF(w - 50, y - 10), QPointF(w, y + 10)), SkinMgr::BarsColor());
        const QString text = mainchart::shortest(levels[i]);
        const QSizeF box = textSize(font, text, 1.5);
        drawText(painter, font, text, QPointF(w - 50 + (50 - box.width()) / 2, y - 10), pen.color(),
                 1.5);
    }
    if (!bars.empty()) {
        // The marker's centre lies 20 px right of the newest bar's x, at the height of its close.
        const double x0 = static_cast<double>(bars.back().iIndex) * klineParse->barSpacing() +
                          klineParse->barOffsetX() + 20;
        const double y0 = mainchart::priceY(m, bars.back().fClose);
        if (std::isfinite(y0)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(SkinMgr::BlackColor1());
            painter.drawEllipse(QPointF(x0, y0), 8, 8);
            const QFont small = mainchart::legendFont(Font::SMALLER_FONT_SIZE());
            const QSizeF box = textSize(small, QStringLiteral("TP"), 1.5);
            drawText(painter, small, QStringLiteral("TP"),
                     QPointF(x0 - box.width() / 2, y0 - box.height() / 2),
                     QColor::fromRgba(0xFF617AF2), 1.5);
            // The direction has to be refreshed before bArrowUp is read.
            pPointData->updateArrowState();
            const bool up = pPointData->bArrowUp;
            // Fixed colours: they do not follow the inverted rise and fall colours.
            const QColor colour = QColor::fromRgba(up ? 0xFFD94C58 : 0xFF08A68C);
            // Screen y grows downwards, so -1 mirrors the arrow upwards. For an up arrow the head
            // has its tip at (+40, -40) from the marker's centre and the shaft runs from (+8, -8),
            // just outside the circle of radius 8, to (+35, -35).
            const double s = up ? -1 : 1;
            QPainterPath head;
            head.moveTo(x0 + 20, y0 + s * 30);
            head.lineTo(x0 + 40, y0 + s * 40);
            head.lineTo(x0 + 30, y0 + s * 20);
            head.closeSubpath();
            painter.fillPath(head, colour);
            QPen shaft(colour);
            shaft.setWidthF(3);
            painter.setPen(shaft);
            painter.drawLine(QPointF(x0 + 8, y0 + s * 8), QPointF(x0 + 35, y0 + s * 35));
        }
    }
    painter.restore();
}

QString IndicatorTcPoint::getTitleText(std::vector<IndicatorTextSpan>& /*spans*/) {
    return QStringLiteral("TCAOI");
}

bool IndicatorTcPoint::onTap(QPointF position) {
    // The base class gets the tap first; the title counts only if it left the tap unused and the
    // main indicators are shown.
    if (IndicatorBase::onTap(position)) return true;
    if (!indicatorManager->mainIndicatorsShown()) return false;
    // Needed only to call getTitleText, which leaves it empty here; the title text alone sets the
    // tap area.
    std::vector<IndicatorTextSpan> spans;
    const StockInfo* stock = klineParse ? klineParse->instrument() : nullptr;
    if (!stock || !titleRect(getTitleText(spans)).contains(position)) return false;
    post(topics::kTcPoint, stock->strCode);
    return true;
}

// ---- LSO ----

IndicatorLSO::IndicatorLSO(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : IndicatorBase(IndicatorType::LSO, manager, std::move(setting), share),
      self_(std::make_shared<IndicatorLSO*>(this)) {
    init();
}

IndicatorLSO::~IndicatorLSO() = default;

void IndicatorLSO::initPainter() {
    mainchart::linePaints(setting.get(), vtPaint, vtVisible);
    panelColor_ = QColor::fromRgba(0xFFD3A552);
    // An alpha of 38 out of 255 is about 15 percent, so the chart stays visible through the panel.
    panelColor_.setAlpha(38);
    if (setting && !setting->vtLine.empty() && setting->vtLine[0].allvisible) {
        helpIcon =
            std::make_unique<MyIconSprite>(IconData{0xE552}, 20, QColor::fromRgba(0xFFD3A552));
        helpIcon->setTagCallback([this] { onPressHelp(); });
        // A new icon has no position until paint places it, so taps ignore it until then.
        helpDrawn_ = false;
    }
}

// Without a data time the levels count as stale. Otherwise they turn stale once more than 1200
// seconds old: data stamped 10000 is still fresh at 11200 and stale at 11201. A server time of
// zero or less falls back to the local clock.
bool IndicatorLSO::isStale() const {
    if (!lastUpdateTime) return true;
    std::int64_t now = UserData::GetInstance().getServerTime();
    if (now <= 0) now = static_cast<std::int64_t>(std::time(nullptr));
    return *lastUpdateTime + kMaxAgeSeconds < now;
}

void IndicatorLSO::afterAddGroupKLine() {
    if (klineParse->bars().empty()) return;
    // A full load asks again unless there are levels with a time that is still fresh, so an empty
    // earlier reply is retried here.
    if (!vtInfo.empty() && lastUpdateTime && !isStale()) return;
    getLSOData();
}

void IndicatorLSO::afterAddKLine(const KLineNode& /*node*/) {
    // A single bar only renews data whose time is known; the first request is left to the full
    // load.
    if (klineParse->bars().empty() || !lastUpdateTime || !isStale()) return;
    getLSOData();
}

std::string IndicatorLSO::orderBookUrl() {
    return Config::GetInstance().getString(kUrlKey);
}

void IndicatorLSO::getLSOData() {
    // One request at a time. The flag is raised only after the instrument check, since an early
    // return there would leave it set with no reply to clear it.
    if (bRequesting) return;
    const StockInfo* stock = klineParse->instrument();
    if (!stock) {
        LogUtils::e("LSO: no instrument; nothing asked");
        return;
    }
    const std::string base = orderBookUrl();
    bRequesting = true;
    HttpHeaders headers = Apis::myHttpHeaders();
    headers.set("x-token", UserData::GetInstance().getToken());
    // The callbacks hold a weak handle instead of `this`. It expires with the indicator, and a
    // late reply then does nothing.
    std::weak_ptr<IndicatorLSO*> alive = self_;
    NetClient::GetWithHeader(base + "?pair=" + stock->strCode, 0, std::move(headers),
                             [alive](int, const HttpResponse& response) {
                                 if (auto self = alive.lock())
                                     (*self)->onReply(response.statusCode, response.body());
                             })
        .then([alive](const engine::Result<engine::Unit>&) {
            // Whatever the outcome, also a failed transfer, the next refresh may ask again.
            if (auto self = alive.lock()) (*self)->bRequesting = false;
        });
}

std::optional<IndicatorLSO::Levels> IndicatorLSO::decode(std::string_view body,
                                                         std::string& error) {
    using Json = nlohmann::json;
    // With exceptions switched off, malformed text yields a discarded value, which the next test
    // catches.
    const Json doc = Json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the body is not a JSON object";
        return std::nullopt;
    }
    Levels out;
    const auto data = doc.find("data");
    // Missing or null data is a valid reply without levels: the caller empties the panel and shows
    // no error.
    if (data == doc.end() || data->is_null()) return out;
    if (!data->is_object()) {
        error = "\"data\" is not an object";
        return std::nullopt;
    }
    // Accepts a quoted number and a bare one alike by going through text: "12.5" and 12.5 give the
    // same value. Text that parseDecimal does not accept becomes 0.
    const auto number = [](const Json& v) {
        const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
        return parseDecimal(text).value_or(0.0);
    };
    if (const auto levels = data->find("levels"); levels != data->end()) {
        if (!levels->is_array()) {
            error = "\"levels\" is not a list";
            return std::nullopt;
        }
        // One entry that is not an object rejects the whole reply, while a missing field inside an
        // entry just counts as 0.
        for (const Json& level : *levels) {
            if (!level.is_object()) {
                error = "a level is not an object";
                return std::nullopt;
            }
            LSOInfo info;
            info.price = level.contains("price") ? number(level["price"]) : 0;
            info.ol = level.contains("ol") ? number(level["ol"]) : 0;
            info.os = level.contains("os") ? number(level["os"]) : 0;
            out.levels.push_back(info);
        }
    }
    if (const auto step = data->find("step"); step != data->end()) {
        // Only a JSON number written with a fraction or exponent passes: 5.0 is taken, 5 is
        // refused.
        if (!step->is_number_float()) {
            error = "\"step\" is not a number with a fraction";
            return std::nullopt;
        }
        out.step = step->get<double>();
    }
    if (const auto time = data->find("time"); time != data->end()) {
        if (!time->is_number_integer()) {
            error = "\"time\" is not an integer";
            return std::nullopt;
        }
        out.time = time->get<std::int64_t>();
    }
    return out;
}

void IndicatorLSO::onReply(long status, const std::string& body) {
    bRequesting = false;
    // Any other status leaves the levels, step and time of the last reply in place.
    if (status != 200) {
        LogUtils::i(fmt::format("LSO: order book answered {}", status));
        return;
    }
    // A good status replaces the levels, also by none when the body does not decode.
    vtInfo.clear();
    std::string error;
    std::optional<Levels> decoded = decode(body, error);
    if (!decoded) {
        LogUtils::e("LSO: order-book reply not used: " + error);
        GlobalDialogs::ShowError(Own().indicatorLsoDecodeFailed().toStdString());
        return;
    }
    vtInfo = std::move(decoded->levels);
    // A reply without a step or time keeps the earlier value. The step must be stored before
    // setPos below, which uses it.
    if (decoded->step) fPriceStep = *decoded->step;
    if (decoded->time) lastUpdateTime = decoded->time;
    // Freshly decoded bands have fPosY 0, so they are placed at once instead of waiting for the
    // next change of the mapping.
    const PriceMapping m = klineParse->priceMapping();
    setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
}

void IndicatorLSO::setPos(double yScale, double yOffset, double minValue, double baseY) {
    if (klineParse->bars().empty()) return;
    // fPosY is the top edge of the band from price to price + step. With baseY 400, minValue 100,
    // yScale 10, yOffset 20, price 105 and step 5 it is 400 - (10 * 10 + 20) = 280, and the band's
    // lower edge is at 330.
    for (LSOInfo& info : vtInfo)
        info.fPosY = baseY - ((info.price - minValue + fPriceStep) * yScale + yOffset);
}

QString IndicatorLSO::headerText() const {
    QString text = S().lsoUpdated();
    if (!lastUpdateTime) return text;
    const mainchart::ChinaTime t = mainchart::displayTime(*lastUpdateTime);
    return text + QString::asprintf("%02d/%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
}

void IndicatorLSO::paint(QPainter& painter, const QSizeF& size) {
    if (vtInfo.empty()) return;
    const PriceMapping m = klineParse->priceMapping();
    const double w = size.width();
    const double hc = size.height();
    const double a = klineParse->priceAxisWidth();
    const double b = SettingData::GetInstance().ShowCountdown.get() ? 22 : 0;
    // The middle of the 120 px panel, where the two bars of a band meet. With width 800 and an
    // axis of 60 the panel spans 620 to 740 and c is 680.
    const double c = w - a - 60;
    painter.save();
    painter.fillRect(QRectF(QPointF(w - a - 120, 20), QPointF(w - a, hc - b)), panelColor_);
    // The lowest visible price belongs to the largest y. The upper limit is one step lower than
    // the price at y 20, because a band extends a step above its own price and would otherwise
    // stick out of the panel.
    const double lower = mainchart::priceAt(m, hc - b);
    const double upper = mainchart::priceAt(m, 20) - fPriceStep;
    std::vector<const LSOInfo*> shown;
    // The largest quantity among the visible bands only, so bar lengths rescale as the chart's
    // price range moves.
    double most = 0;
    for (const LSOInfo& info : vtInfo)
        if (lower <= info.price && info.price <= upper) {
            shown.push_back(&info);
            most = std::max({most, info.ol, info.os});
        }
    const double fontSize = fFontSize.value_or(Font::SMALL_FONT_SIZE());
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    font.setWeight(QFont::Normal);
    const QString header = headerText();
    const QSizeF headerSize = textSize(font, header, 1.1);
    drawText(painter, font, header, QPointF(c - headerSize.width() / 2, 5),
             QColor::fromRgba(0xFFD3A552), 1.1);
    // One pixel less than the band's height leaves a gap between neighbours; a step of 0.5 at
    // yScale 20 gives 9. Very thin bands still get 1 px.
    const double h = std::max(1.0, fPriceStep * m.yScale - 1);
    // Guards the division below. The largest quantity fills the 60 px half: with most 200, a value
    // of 50 is 15 px long, ol to the right of the middle and os to the left.
    if (most > 0)
        for (const LSOInfo* info : shown) {
            if (info->ol != 0 && vtVisible.size() > 1 && vtVisible[1])
                painter.fillRect(QRectF(QPointF(c, info->fPosY),
                                        QPointF(c + info->ol * 60 / most, info->fPosY + h)),
                                 vtPaint[1].color());
            if (info->os != 0 && !vtVisible.empty() && vtVisible[0])
                painter.fillRect(QRectF(QPointF(c - info->os * 60 / most, info->fPosY),
                                        QPointF(c, info->fPosY + h)),
                                 vtPaint[0].color());
        }
    if (helpIcon) {
        helpIcon->setPos(QPointF(c - headerSize.width() / 2 - 16, 2));
        helpIcon->paint(painter);
        // From here on the icon has a place on screen and onTap may offer it taps.
        helpDrawn_ = true;
    }
    painter.restore();
}

QString IndicatorLSO::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    const std::optional<QPointF> cross = klineParse->crossPos();
    if (!cross) return QStringLiteral("LSO");
    // Turns the crosshair's height back into a price to find the band under it. Both bounds are
    // strict, so a price exactly on an edge matches no band and the title stays plain.
    const double g = mainchart::priceAt(klineParse->priceMapping(), cross->y());
    for (const LSOInfo& info : vtInfo) {
        if (!(info.price < g && g < info.price + fPriceStep)) continue;
        spans.push_back({" " + mainchart::shortest(info.price), SkinMgr::Font()});
        if (!vtVisible.empty() && vtVisible[0])
            spans.push_back({S().lsoShort() + mainchart::shortest(info.os), vtPaint[0].color()});
        if (vtVisible.size() > 1 && vtVisible[1])
            spans.push_back({S().lsoLong() + mainchart::shortest(info.ol), vtPaint[1].color()});
        break;
    }
    return QStringLiteral("LSO");
}

bool IndicatorLSO::onTap(QPointF position) {
    // The icon is asked before the base class, so a tap on it opens the help and goes no further.
    if (helpIcon && helpDrawn_ && helpIcon->onTap(position)) return true;
    return IndicatorBase::onTap(position);
}

void IndicatorLSO::onPressHelp() {
    DialogRequest request;
    request.icon =
        SkinMgr::getSkinType() == SkinMgr::SkinType::Dark ? "img/lso_bgD.png" : "img/lso_bg.png";
    request.barrierDismissible = true;
    GlobalDialogs::ShowDialog(HomeContext::buildContext(), std::move(request));
}

}  // namespace quillon
