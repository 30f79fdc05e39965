/*
 * Runs the small floating quote window: a header over a scrolling list of instrument rows, fed by
 * its own quote connection. The constructor builds the widgets and starts two independent chains:
 * the catalogue download, whose finish topic leads to the first list load, and the server list
 * request, whose answer leads to a gateway connection. After that one timer rereads the shared
 * files and rebuilds the rows when something differs, while another sends the codes that the live
 * rows ask for. Rows refer to catalogue entries rather than owning copies, and repaint when a
 * quote for their entry is published. Settings, the watch list, the skin and the request to open
 * an instrument pass through files.
 */
#include "app/PCUI/minquote/min_quote_window.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_min_quote_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/min_quote_request.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr char32_t kPinGlyph = 58786;
constexpr char32_t kExpandedGlyph = 58741;
constexpr char32_t kCollapsedGlyph = 58740;
constexpr char32_t kCloseGlyph = 58681;
// The standard icon set's light-mode and dark-mode glyphs.
constexpr char32_t kLightModeGlyph = 0xe518;
// Both mode glyphs also act as markers: GlyphButton::paintEvent compares against them and draws a
// shape by hand instead of asking MyIcon for a pixmap.
constexpr char32_t kDarkModeGlyph = 0xe51c;
constexpr double kRowHeight = 48;
// Serves both as the limit Row::paintEvent tests and as the delay of the repaint that ends the
// flash. With a shorter delay the last repaint would still draw the gradient and leave it
// standing.
constexpr int kFlashMs = 600;
constexpr int kCloseDelayMs = 1000;

// The configuration key of the short-quote server list.
constexpr const char* kServerKey = "shortQuote";

// The text of a file in the writable directory; empty when it is missing.
std::string readShared(const char* name) {
    return GlobalFiles::GetFileString(name);
}

// The preference file and the settings table in it. The main process writes the file; this
// process's own store is the copy read at its start, so the table is read from the file.
constexpr const char* kPreferenceFile = "shared_preferences.json";
constexpr const char* kSettingKey = "setting";

// Gives the table as the string stored under the key, not yet decoded. A missing or empty file,
// malformed JSON, a root that is not an object, an absent key and a value that is not a string end
// alike in nullopt, and reloadList then keeps the settings it has.
std::optional<std::string> storedSettingTable() {
    const std::string text = readShared(kPreferenceFile);
    if (text.empty()) return std::nullopt;
    // With exceptions turned off, bad text parses to a discarded value; that is not an object, so
    // the lookup below falls through to end().
    const auto store = nlohmann::json::parse(text, nullptr, false);
    const auto table = store.is_object() ? store.find(kSettingKey) : store.end();
    if (table == store.end() || !table->is_string()) return std::nullopt;
    return table->get<std::string>();
}

// A line 1 high in the skin's line colour, inset at both ends.
class Line : public QWidget {
  public:
    // The inset follows the UI scale but the height does not, so the line stays 1 high at any
    // scale.
    Line(double inset, QWidget* parent) : QWidget(parent), inset_(UiScale::px(inset)) {
        setFixedHeight(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect().adjusted(inset_, 0, -inset_, 0), SkinMgr::Line());
    }

  private:
    int inset_;
};

// One header icon: its glyph in its colour, in the text colour under the pointer.
class GlyphButton : public TapWidget {
  public:
    GlyphButton(double size, std::function<void()> press, QWidget* parent)
        : TapWidget(std::move(press), parent), size_(size) {
        // Hover tracking makes Qt repaint the button when the pointer enters or leaves; paintEvent
        // picks its colour from underMouse() and would otherwise keep the old one.
        setAttribute(Qt::WA_Hover);
        setFixedSize(UiScale::px(kSide), UiScale::px(kSide));
    }
    // The colour is kept as a value and not looked up while painting, so after a skin change
    // Header::refresh has to call this again.
    void set(char32_t glyph, QColor color, const QString& tip) {
        glyph_ = glyph;
        color_ = color;
        setToolTip(tip);
        update();
    }
    char32_t glyph() const { return glyph_; }
    QColor color() const { return color_; }
    static constexpr double kSide = 20;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double s = UiScale::pxF(size_);
        const QColor color = underMouse() ? SkinMgr::Font() : color_;
        // Centres the glyph in the fixed square: at scale 1 a glyph of 16 in a side of 20 leaves 2
        // on each edge.
        const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
        if (glyph_ == kLightModeGlyph || glyph_ == kDarkModeGlyph) {
            paintMode(p, box, color, glyph_ == kLightModeGlyph);
            return;
        }
        const QPixmap icon = MyIcon::pixmap(glyph_, color, s, devicePixelRatioF());
        p.drawPixmap(box, icon, icon.rect());
    }
    // The skin button's sun and moon, which the icon font does not hold.
    static void paintMode(QPainter& p, const QRectF& box, QColor color, bool sun) {
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = box.center();
        // The shapes are fractions of the box. For a box of 16 the sun's disc has radius 3.52, and
        // its rays run from 5.63 to 7.36 from the centre with a pen 1.33 wide; the pen never gets
        // thinner than 1.
        const double r = box.width() * 0.22;
        if (sun) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(c, r, r);
            p.setPen(QPen(color, std::max(1.0, box.width() / 12), Qt::SolidLine, Qt::RoundCap));
            // Eight rays, 45 degrees apart. They start at 1.6 radii, which leaves a gap between
            // disc and ray.
            for (int i = 0; i < 8; ++i) {
                const QPointF d(std::cos(i * M_PI / 4), std::sin(i * M_PI / 4));
                p.drawLine(c + d * (r * 1.6), c + d * (box.width() * 0.46));
            }
            return;
        }
        // The crescent is one disc minus another. For a box of 16 a disc of radius 6.4 loses one
        // of radius 5.12 shifted 3.52 right and 2.88 up (y grows downwards), so the remaining
        // sickle lies to the lower left.
        QPainterPath moon;
        moon.addEllipse(c, box.width() * 0.4, box.width() * 0.4);
        QPainterPath bite;
        bite.addEllipse(c + QPointF(box.width() * 0.22, -box.width() * 0.18), box.width() * 0.32,
                        box.width() * 0.32);
        p.fillPath(moon.subtracted(bite), color);
    }

  private:
    double size_;
    char32_t glyph_ = 0;
    QColor color_;
};

}  // namespace

// The header: the logo in a drag area, then the skin, pin, collapse and close buttons.
class MinQuoteWindow::Header : public QWidget {
  public:
    // Runs inside the window's constructor, so it may read just the window's plain state, such as
    // pinned() and expanded(). The closing refresh() needs the logo and the four buttons to exist
    // already.
    explicit Header(MinQuoteWindow& window) : QWidget(&window), window_(window) {
        setObjectName("minQuoteHeader");
        setFixedHeight(UiScale::px(kHeaderHeight));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(UiScale::margins(12, 8, 12, 8));
        row->setSpacing(0);
        logo_ = new Logo(this);
        row->addWidget(logo_, 1);
        auto* group = new QWidget(this);
        group->setFixedWidth(UiScale::px(96));
        auto* buttons = new QHBoxLayout(group);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(0);
        skin = new GlyphButton(
            16, [this] { window_.switchSkin(); }, group);
        pin = new GlyphButton(
            16, [this] { window_.switchPin(); }, group);
        expand = new GlyphButton(
            18, [this] { window_.switchExpand(); }, group);
        close = new GlyphButton(
            16, [this] { window_.closeWindow(); }, group);
        // A stretch before each button and one after the last make five equal gaps: at scale 1 the
        // group's 96 less four buttons of 20 leaves 16, about 3 per gap.
        for (GlyphButton* b : {skin, pin, expand, close}) {
            buttons->addStretch(1);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        skin->setObjectName("minQuoteSkin");
        pin->setObjectName("minQuotePin");
        expand->setObjectName("minQuoteExpand");
        close->setObjectName("minQuoteClose");
        row->addWidget(group);
        refresh();
    }
    // Pushes the current skin, pin and fold state into the buttons. It has to run after a change
    // to any of these or to the language, because the buttons keep their own copy of glyph, colour
    // and tip.
    void refresh() {
        // Index 0 is the day skin and anything else counts as night. The button shows the mode a
        // press leads to, so the night skin gets the light glyph.
        const bool night = SkinMgr::s_iSkinIndex() != 0;
        const Own own;
        skin->set(night ? kLightModeGlyph : kDarkModeGlyph, SkinMgr::LightFont(),
                  night ? own.minQuoteDayMode() : own.minQuoteNightMode());
        pin->set(kPinGlyph, window_.pinned() ? SkinMgr::Orange() : SkinMgr::LightFont(),
                 window_.pinned() ? own.minQuoteUnpin() : own.minQuotePin());
        expand->set(window_.expanded() ? kExpandedGlyph : kCollapsedGlyph, SkinMgr::LightFont(),
                    own.minQuoteFold());
        close->set(kCloseGlyph, SkinMgr::LightFont(), S().btnClose());
        logo_->update();
    }

    GlyphButton* skin = nullptr;
    GlyphButton* pin = nullptr;
    GlyphButton* expand = nullptr;
    GlyphButton* close = nullptr;

  private:
    // The drag area with the two logo pictures; a double click does nothing.
    class Logo : public MoveWindow {
      public:
        explicit Logo(QWidget* parent) : MoveWindow({}, parent) {}

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            double x = 0;
            const double h = UiScale::pxF(16);
            for (const auto& [name, tint] :
                 {std::pair{"img/logo.png", false}, std::pair{"img/logo2.png", true}}) {
                // The second picture is recoloured with the skin's text colour at each paint and
                // so follows a skin switch; the first keeps its own colours.
                const QPixmap picture =
                    tint ? tintedPicture(name, SkinMgr::Font()) : GlobalDialogs::loadImage(name);
                if (picture.isNull()) continue;
                // Scales to the fixed height and keeps the proportions: at scale 1 a picture of
                // 200 by 50 is drawn 64 by 16.
                const double w = h * picture.width() / std::max(1, picture.height());
                p.drawPixmap(QRectF(x, (height() - h) / 2, w, h), picture, picture.rect());
                x += w + UiScale::pxF(8);
            }
            // x moves on just for a picture that was drawn, so 0 here means that neither could be
            // loaded.
            if (x == 0) {
                // Without the pack's pictures the product's name stands in.
                p.setFont(Font::Font_DefaultSize_BoldWeight().font());
                p.setPen(SkinMgr::Font());
                p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, Own().productName());
            }
        }
    };

    MinQuoteWindow& window_;
    Logo* logo_ = nullptr;
};

// One instrument: name over code, last price and change percentage in the instrument's colour;
// a short quote flashes a gradient over it. It asks for the instrument's short quotes while
// it exists.
class MinQuoteWindow::Row : public TapWidget, public BaseShortSubscribe {
  public:
    // The press callback and stock_ hold references, so the window and the catalogue entry must
    // outlive the row. The list widget that owns the row is a descendant of the window, and the
    // entry comes from StockData.
    Row(MinQuoteWindow& window, StockInfo& stock, QWidget* parent)
        : TapWidget([&window, &stock] { window.onPress(stock); }, parent), stock_(stock) {
        setObjectName(QString::fromStdString("minQuoteRow_" + stock.strCodeMarket));
        setFixedHeight(UiScale::px(kRowHeight));
        constract();
        // The topic carries quotes for other instruments too. The handler compares addresses, not
        // codes, which works because the row refers to the very catalogue entry that is published;
        // a row built on a copy would never react.
        quote_ = observe(topics::kShortQuote, this, [this](StockInfo* s) {
            if (s != &stock_) return;
            // The first quote of a row says the connection carries prices.
            if (!quoted_)
                LogUtils::i("mini quote: quoted " + stock_.strCodeMarket + " at " +
                            stock_.strPrice);
            quoted_ = true;
            // A further quote restarts the clock and lengthens the flash. With quotes at 0 and 400
            // ms, the repaint at 600 finds 200 ms elapsed and still draws the gradient, and the
            // one queued for 1000 ends it.
            flash_.restart();
            update();
            engine::singleShot(kFlashMs, this, [this] { update(); });
        });
    }
    void getShortQuote(CodeSet& codes) override { codes.insert(stock_.strCodeMarket); }
    const StockInfo& stock() const { return stock_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = stock_.tColor;
        // The clock is invalid until the first quote, so a freshly built row does not flash.
        if (flash_.isValid() && flash_.elapsed() < kFlashMs) {
            QLinearGradient g(0, 0, width(), 0);
            QColor faint = color;
            faint.setAlpha(0);
            QColor strong = color;
            // Alpha runs from 0 at the left edge to 60 of 255 at the right, which keeps the text
            // drawn over it readable.
            strong.setAlpha(60);
            g.setColorAt(0, faint);
            g.setColorAt(1, strong);
            p.fillRect(rect(), g);
        }
        const double margin = UiScale::pxF(12);
        const double half = height() / 2.0;
        // The name and code take the left half, the price goes from 50 to 77 percent, and the
        // change takes the rest up to the margin. At scale 1 and a width of 300 these are 12 to
        // 150, 150 to 231 and 231 to 288.
        const QRectF left(margin, 0, width() * 0.5 - margin, height());
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(SkinMgr::Font());
        // The metrics come from the painter, so the name's font has to be set before this
        // measurement or the cut would be made for another font.
        const QString name = p.fontMetrics().elidedText(QString::fromStdString(stock_.strName),
                                                        Qt::ElideRight, int(left.width()));
        p.drawText(QRectF(left.left(), UiScale::pxF(5), left.width(), half - UiScale::pxF(5)),
                   Qt::AlignLeft | Qt::AlignBottom, name);
        p.setFont(Font::LightFont_SmallSize_NormalWeight().font());
        p.setPen(SkinMgr::LightFont());
        p.drawText(QRectF(left.left(), half + UiScale::pxF(2), left.width(), half),
                   Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(stock_.strCode));
        const QRectF price(width() * 0.5, 0, width() * 0.27, height());
        const QRectF percent(width() * 0.77, 0, width() * 0.23 - margin, height());
        p.setFont(Font::Font_DefaultSize_BoldWeight().font());
        p.setPen(color);
        p.drawText(price, Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(stock_.strPrice));
        p.drawText(percent, Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(stock_.strPercent));
    }

  private:
    StockInfo& stock_;
    QElapsedTimer flash_;
    bool quoted_ = false;
    engine::Subscription quote_;
};

// The order matters: the skin is set before the header reads it, the header and scroll area exist
// before rebuildRows uses them, and the topics are observed before the download that publishes the
// finish.
MinQuoteWindow::MinQuoteWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("MinQuoteWindow");
    expandedHeight_ = kExpandedHeight * UiScale::factor();
    // Starts in the night skin; readSkinFile may replace it once the catalogue has loaded.
    SkinMgr::setSkinIndex(1);
    const MultiWindow* running = MultiWindow::current();
    SocketHelper::registMsgPacket(running ? running->index() : 0);
    // Lets the message handler trigger a subscription itself. It passes bFilter as false when the
    // codes must go out even though the set has not changed.
    HandleMinQuoteMsg::GetInstance().setShortSubscribe(
        [](bool bFilter) { setShortSubscribe(bFilter); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new Header(*this);
    column->addWidget(header_);
    column->addWidget(new Line(0, this));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Collapsed, the window is one row high: the list asks for no height of its own.
    scroll_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(scroll_, 1);
    // Gives the scroll area its first, still empty list and its background; the instruments come
    // with reloadList after the catalogue.
    rebuildRows();

    // Observed before downloadFile() starts, so that a finish published straight away is not
    // missed.
    symbolList_ = observe(topics::kFinishSymbolList, this, [this] { onCatalogueLoaded(); });
    // The language comes with the main process's settings, read after the header is built.
    language_ = observe(topics::kSetLanguage, this, [this] { header_->refresh(); });
    StockData::GetInstance().downloadFile();

    requestServer();

    subscribeTimer_ = UiTimers::create(this);
    // Rows come and go without announcing it, so the set is gathered again at each tick; the
    // filter keeps an unchanged set from being sent.
    subscribeTimer_->start(std::chrono::milliseconds(kSubscribeMs), true,
                           [] { setShortSubscribe(true); });
}

// Stops the timers first, since the reload callback uses this window. reloadTimer_ is null if the
// catalogue never finished loading.
MinQuoteWindow::~MinQuoteWindow() {
    if (subscribeTimer_) subscribeTimer_->stop();
    if (reloadTimer_) reloadTimer_->stop();
}

// Asks for the server list and connects to one server from it. Without an HTTP port, a successful
// answer of status 200 or a usable entry, it logs the reason and leaves the window without a quote
// connection.
void MinQuoteWindow::requestServer() {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("mini quote: no HTTP port; no quote connection");
        return;
    }
    HttpTransport::Request request{
        .url = Config::GetInstance().getString(kServerKey), .repeat = true, .showTip = false};
    // The callback captures nothing and calls the static pickServer, so an answer that arrives
    // after the window is gone touches none of its members.
    http->request(std::move(request)).then([](const engine::Result<HttpTransport::Answer>& answer) {
        if (!answer.ok() || answer.value().status != 200) {
            LogUtils::e("mini quote: no server list; no quote connection");
            return;
        }
        const auto server =
            pickServer(std::string(answer.value().body.begin(), answer.value().body.end()));
        // An empty result needs no message here because pickServer has logged the reason.
        if (server) HandleMinQuoteMsg::GetInstance().connectGateway(server->first, server->second);
    });
}

// Draws one entry of the "server" array at random, each equally likely, and splits it into host
// and port. Malformed JSON, a missing or empty array and an unusable entry give nullopt.
std::optional<std::pair<std::string, int>> MinQuoteWindow::pickServer(const std::string& body) {
    const auto list = nlohmann::json::parse(body, nullptr, false);
    const auto servers = list.is_object() ? list.find("server") : list.end();
    if (!list.is_object() || servers == list.end() || !servers->is_array() || servers->empty()) {
        LogUtils::e("mini quote: the server list names no server");
        return std::nullopt;
    }
    // Seeded once per thread and then kept, so later calls continue the same sequence instead of
    // paying for a new seed.
    static thread_local std::mt19937 random{std::random_device{}()};
    // Both bounds are inclusive: three servers give 0 to 2. The check for an empty array above
    // keeps size() - 1 from wrapping around.
    std::uniform_int_distribution<std::size_t> pick(0, servers->size() - 1);
    const auto& entry = (*servers)[pick(random)];
    auto server =
        entry.is_string() ? MinQuoteRequest::splitServer(entry.get<std::string>()) : std::nullopt;
    // A bad entry ends the call; no second one is drawn.
    if (!server) LogUtils::e("mini quote: a bad server entry " + entry.dump());
    return server;
}

// Places the window at the right of its screen. It does nothing without arguments or when the
// first one is an option starting with "-".
void MinQuoteWindow::init(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().starts_with("-")) return;
    engine::leaveUnawaited(window_size::setBringToTop(), "setBringToTop");
    window_size::getWindowInfo().then([](const engine::Result<PlatformWindow>& info) {
        if (!info.ok() || !info.value().screen) return;
        const double s = UiScale::factor();
        const Rect& visible = info.value().screen->visibleFrame;
        const Rect& frame = info.value().frame;
        Rect placed;
        // Both branches keep the top and leave 10 between the window and the right edge of the
        // visible area: with that edge at 1920 and a final width of 300, left becomes 1610.
        // Windows scales the frame the window already has, while other systems use the fixed
        // collapsed size.
        if (TargetPlatform::GetInstance().isWindows()) {
            const double w = frame.width() * s;
            placed = Rect::fromLTWH(visible.right - w - 10, frame.top, w, frame.height() * s);
        } else {
            placed = Rect::fromLTWH(visible.right - kWidth * s - 10, frame.top, kWidth * s,
                                    kCollapsedHeight * s);
        }
        engine::leaveUnawaited(window_size::setWindowFrame(placed), "setWindowFrame");
    });
}

// Gathers the codes of the registered subscribers and requests their quotes. With bFilter, a set
// that matches the last one sent is skipped; without it the request goes out regardless.
void MinQuoteWindow::setShortSubscribe(bool bFilter) {
    QuoteSubscribeRegistry& registry = QuoteSubscribeRegistry::GetInstance();
    CodeSet codes = registry.joinShort();
    if (bFilter && GlobalCipher::CompareSet(codes.items(), registry.vtLastShortQuote.items()))
        return;
    // Sent before the set is moved into the registry, since codes must not be read after the move.
    HandleMinQuoteMsg::GetInstance().reqestShortQuote(codes.items());
    registry.vtLastShortQuote = std::move(codes);
}

// Turns a JSON array of code keys into catalogue entries, in file order and with repeats kept.
// Values that are not strings and codes the catalogue does not know are passed over, so an array
// of a known code, 5 and an unknown code gives one entry. The pointers are borrowed from the
// catalogue.
std::vector<StockInfo*> MinQuoteWindow::parseList(const std::string& text,
                                                  const StockData& stocks) {
    std::vector<StockInfo*> list;
    const auto codes = nlohmann::json::parse(text, nullptr, false);
    if (!codes.is_array()) {
        LogUtils::e("mini quote: the watch list file is not a JSON array");
        return list;
    }
    for (const auto& code : codes) {
        if (!code.is_string()) continue;
        if (StockInfo* stock = stocks.getStock(code.get<std::string>())) list.push_back(stock);
    }
    return list;
}

void MinQuoteWindow::onCatalogueLoaded() {
    // The finish topic may come again; the flag keeps a repeat from rereading the skin and
    // replacing the timer.
    if (catalogueLoaded_) return;
    // Set before the first load because rebuildRows logs the rows just when this flag is on.
    catalogueLoaded_ = true;
    reloadList();
    readSkinFile();
    reloadTimer_ = UiTimers::create(this);
    reloadTimer_->start(std::chrono::milliseconds(kReloadMs), true, [this] { reloadList(); });
}

// Compares the shared files with what is shown and rebuilds the rows at most once per call,
// however many things changed. It runs at each reload tick, so an unchanged state must not lead to
// a rebuild, which would cut off running flashes.
void MinQuoteWindow::reloadList() {
    SettingData& settings = SettingData::GetInstance();
    // The old swap flag and colours are taken here because decodeSetting overwrites them in place;
    // afterwards there would be nothing to compare with.
    const bool swapped = settings.inverColor;
    const auto userColors = [&] {
        return std::pair(settings.KLineRed.get(), settings.KLineGreen.get());
    };
    const auto colors = userColors();
    if (const std::optional<std::string> table = storedSettingTable())
        settings.decodeSetting(*table);
    bool rebuild = false;
    if (settings.inverColor != swapped) {
        settings.inverColor.setValue(static_cast<bool>(settings.inverColor), true);
        rebuild = true;
    } else if (userColors() != colors) {
        // The user's own rise and fall colours, chosen in the main window, recolour the rows.
        SkinMgr::setInverseKLineColor();
        rebuild = true;
    }
    const StockData& catalogue = StockData::GetInstance();
    // Falls back to the default instrument when there is no watch list. If the catalogue does not
    // hold that code, the list stays empty.
    const auto single = [&] {
        stocks_.clear();
        if (StockInfo* stock = catalogue.getStock(kDefaultCode)) stocks_.push_back(stock);
    };
    const std::string text = readShared(FavoritesData::kFloatFile);
    // While lastText_ is still empty, a missing file counts as unchanged. The inner test then puts
    // in the default instrument on the first load, and later ticks leave it alone because stocks_
    // is no longer empty.
    if (text == lastText_) {
        if (text.empty() && stocks_.empty()) {
            single();
            rebuild = true;
        }
    } else {
        lastText_ = text;
        if (text.empty()) {
            single();
        } else {
            stocks_ = parseList(text, catalogue);
        }
        rebuild = true;
    }
    if (rebuild) rebuildRows();
}

// Applies the skin that switchSkin saved. Without a file the night skin set by the constructor
// stays; otherwise integer 0 means day, another integer such as 7 means night, and a missing or
// non-integer value gives night too.
void MinQuoteWindow::readSkinFile() {
    const std::string text = readShared(kSkinFile);
    if (text.empty()) return;
    const auto data = nlohmann::json::parse(text, nullptr, false);
    int skin = 1;
    if (data.is_object()) {
        const auto it = data.find("skin");
        if (it != data.end() && it->is_number_integer()) skin = it->get<int>() != 0 ? 1 : 0;
    } else {
        LogUtils::e("mini quote: the skin file is not a JSON object; the night skin stays");
    }
    SkinMgr::setSkinIndex(skin);
    rebuildRows();
}

// Saves the choice under the key readSkinFile looks for, so the next start finds it. Rebuilding
// the rows also renews the list's palette and the header's icons, which hold colours of the old
// skin.
void MinQuoteWindow::switchSkin() {
    const int skin = SkinMgr::s_iSkinIndex() != 0 ? 0 : 1;
    SkinMgr::setSkinIndex(skin);
    nlohmann::ordered_json data = {{"skin", skin}};
    GlobalFiles::SaveToString(kSkinFile, data.dump());
    rebuildRows();
}

void MinQuoteWindow::switchPin() {
    // The flag flips at once and the system call is not awaited, so the header shows the requested
    // state rather than a confirmed one.
    pinned_ = !pinned_;
    engine::leaveUnawaited(pinned_ ? window_size::setPlaceTop() : window_size::setCancelPlaceTop(),
                           "place top");
    header_->refresh();
}

void MinQuoteWindow::switchExpand() {
    // Flipped before the resize, whose callbacks read the new value to tell which way to go.
    expanded_ = !expanded_;
    header_->refresh();
    resizeForExpand();
}

void MinQuoteWindow::resizeForExpand() {
    // The window information arrives later, when the window may already be destroyed; the guarded
    // pointer is then null and both callbacks stop.
    QPointer<MinQuoteWindow> self = this;
    window_size::getWindowInfo().then([self](const engine::Result<PlatformWindow>& first) {
        if (!self || !first.ok() || !first.value().screen) return;
        // The first answer serves just as a check; the frame and screen used below come from this
        // second query.
        window_size::getWindowInfo().then([self](const engine::Result<PlatformWindow>& info) {
            if (!self || !info.ok() || !info.value().screen) return;
            const Rect& frame = info.value().frame;
            double height = self->expandedHeight_;
            if (!self->expanded_) {
                // Remembers the height the window had before folding, including a change made by
                // the user, so that the next unfolding restores it.
                self->expandedHeight_ = frame.height();
                // The folded height is scaled by the UI factor and by the screen's: with 1.25 and
                // 2 it is 2.5 times kCollapsedHeight. Left, top and width stay as they are, so
                // just the bottom edge moves.
                height = kCollapsedHeight * UiScale::factor() * info.value().screen->scaleFactor;
            }
            engine::leaveUnawaited(window_size::setWindowFrame(Rect::fromLTWH(
                                       frame.left, frame.top, frame.width(), height)),
                                   "setWindowFrame");
        });
    });
}

void MinQuoteWindow::closeWindow() {
    engine::singleShot(kCloseDelayMs, this, [] { GlobalStartup::closeMainWindow(); });
}

// Asks the main window to open the instrument, starting the program if no main window exists.
void MinQuoteWindow::onPress(const StockInfo& stock) {
    // The request is written before the check for a main window, so a program started below finds
    // it waiting. A failed write is logged, but the start is still attempted.
    if (!MinQuoteRequest::write(GlobalStartup::getWritablePath(), stock.strCodeMarket))
        LogUtils::e("mini quote: the open request was not written");
    MultiWindow* running = MultiWindow::current();
    if (!running) return;
    running->isCreateMainWindow().then([running](const engine::Result<bool>& exists) {
        // Just a definite yes ends here; a failed query is treated like a missing main window and
        // goes on to the start.
        if (exists.ok() && exists.value()) return;
        running->getExePath().then([](const engine::Result<std::optional<std::string>>& path) {
            std::string exe = path.ok() && path.value() ? *path.value() : std::string();
            // Falls back to the path GlobalFiles works out when the query failed or returned no
            // path.
            if (exe.empty()) exe = GlobalFiles::getExePathWindows();
            // A main window that runs already takes the request itself; the new one then ends.
            if (exe.empty() || !GlobalProcesses::startProgram(exe, {}))
                LogUtils::e("mini quote: the main window could not be started");
        });
    });
}

// Replaces the whole list widget with one built from stocks_, so flash state and the first-quote
// flag begin anew in each row. Call it after a change to stocks_ or to the skin; it also refreshes
// the header.
void MinQuoteWindow::rebuildRows() {
    ++rebuilds_;
    std::string codes;
    for (const StockInfo* stock : stocks_)
        codes += (codes.empty() ? "" : " ") + stock->strCodeMarket;
    if (catalogueLoaded_) LogUtils::i("mini quote: rows " + codes);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // and the rows in it.
    auto* list = new QWidget;
    list->setObjectName("minQuoteList");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < stocks_.size(); ++i) {
        // Lines go between rows and not above the first: three rows get two lines.
        if (i) column->addWidget(new Line(12, list));
        column->addWidget(new Row(*this, *stocks_[i], list));
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading over the
    // window.
    column->addStretch(1);
    // The old rows leave the registry with their widgets.
    delete scroll_->takeWidget();
    scroll_->setWidget(list);
    // The palette holds a fixed colour, so it is set again at each rebuild to follow the skin. The
    // list needs it as well, together with the automatic fill, because it covers the scroll area's
    // viewport.
    QPalette palette = scroll_->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    scroll_->setPalette(palette);
    list->setPalette(palette);
    list->setAutoFillBackground(true);
    header_->refresh();
    update();
}

void MinQuoteWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (frameless_ || !TargetPlatform::GetInstance().isDesktop()) return;
    // A show event comes each time the window is shown, but the frame is dropped once. The flag is
    // set before the call, so a show event raised during it returns early.
    frameless_ = true;
    // The header is the window's frame.
    dropSystemFrame(this);
}

void MinQuoteWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SkinMgr::Panel());
}

}  // namespace quillon
