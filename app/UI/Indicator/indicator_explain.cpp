/*
 * Shows the explanation of one indicator type, either from the app's translated texts or from a
 * JSON document fetched over HTTP. When the document is not cached yet, the widget stays blank and
 * asks for it. The reply is checked, stored in IndicatorDef and announced on a stream, and widgets
 * listening for that type rebuild themselves from the cache. Because cache and in-flight marks are
 * shared, several widgets of one type cause a single request at a time.
 */
#include "app/UI/Indicator/indicator_explain.h"

#include <fmt/format.h>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using T = IndicatorType;

// The types explained by a download, with the name that is put at the end of the address. The
// array size must follow the number of rows: one set too high compiles and leaves blank rows at
// the end that could match a type by accident.
constexpr std::array<std::pair<T, std::string_view>, 6> kDocuments{{{T::SPT, "spt"},
                                                                    {T::WTC, "wtc"},
                                                                    {T::VP, "vp"},
                                                                    {T::PINBAR, "pinbar"},
                                                                    {T::CMW, "cmw"},
                                                                    {T::PPS, "pps"}}};

// Message names for the types explained by built-in text. A type without a row in kDocuments needs
// one here, because rebuild() uses the key without checking that it exists. The keys do not always
// follow the type's name, as Tdcmp with "tdFormulaInfo" shows.
constexpr std::array<std::pair<T, std::string_view>, 37> kTextKeys{
    {{T::TimeShare, "timeSharingInfo"},
     {T::TradeVolume, "tradingInfo"},
     {T::Tdcmp, "tdFormulaInfo"},
     {T::MA, "maInfo"},
     {T::MACD, "macdInfo"},
     {T::BOLL, "bollInfo"},
     {T::KDJ, "kdjInfo"},
     {T::CCI, "cciInfo"},
     {T::RSI, "rsiInfo"},
     {T::RS, "rsInfo"},
     {T::MMV, "mmvInfo"},
     {T::SAR, "sarInfo"},
     {T::BBI, "bbiInfo"},
     {T::PBX, "pbxInfo"},
     {T::OBV, "obvInfo"},
     {T::ABV, "abvInfo"},
     {T::DKX, "dkxInfo"},
     {T::DMA, "dmaInfo"},
     {T::DMI, "dmiInfo"},
     {T::ASI, "asiInfo"},
     {T::ROC, "rocInfo"},
     {T::TCPOINT, "tcPointInfo"},
     {T::ATR, "atrInfo"},
     {T::TRIX, "trixInfo"},
     {T::VR, "vrInfo"},
     {T::SI, "siInfo"},
     {T::DKBY, "dkbyInfo"},
     {T::OSMA, "osmaInfo"},
     {T::EXPMA, "expmaInfo"},
     {T::SMMA, "smmaInfo"},
     {T::WMA, "wmaInfo"},
     {T::RAIL, "railInfo"},
     {T::RZMA, "corvelMaInfo"},
     {T::SMA, "smaInfo"},
     {T::EMA, "emaInfo"},
     {T::VPC, "vpcInfo"},
     {T::LSO, "lsoInfo"}}};

// A plain scan that returns the first match. The names are string literals, so the returned view
// stays valid for the whole run.
template <class Table>
std::optional<std::string_view> find(const Table& table, T type) {
    for (const auto& [t, name] : table)
        if (t == type) return name;
    return std::nullopt;
}

QLabel* text(const QString& s, const TextStyle& style) {
    auto* l = new QLabel(s);
    l->setWordWrap(true);
    l->setFont(style.font());
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, style.color);
    l->setPalette(palette);
    return l;
}

// The object name tells section titles apart from body labels, which are made by the same text()
// helper.
QWidget* heading(char32_t glyph, const QString& title) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new MyIcon(glyph, SkinMgr::Font(), 16));
    QLabel* l = text(title, Font::Font_DefaultSize_BoldWeight());
    l->setObjectName(QStringLiteral("heading"));
    layout->addWidget(l);
    layout->addStretch();
    return row;
}

// Reads a missing member, or one that is not a string, as empty text. Without the type check,
// get() would throw on a number or a null in the downloaded document. The document must be an
// object, which getInfo() makes sure of before storing it.
QString member(const Json& document, const char* key) {
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
}

}  // namespace

std::optional<std::string_view> explainDocumentName(IndicatorType type) {
    return find(kDocuments, type);
}

std::optional<std::string_view> explainTextKey(IndicatorType type) {
    return find(kTextKeys, type);
}

// Does nothing for a type without a document, for one already cached or for one still on its way,
// so callers may ask freely.
void requestExplainDocument(IndicatorType type) {
    const std::optional<std::string_view> name = explainDocumentName(type);
    IndicatorDef& def = IndicatorDef::GetInstance();
    if (!name || def.mExplainConfig.contains(type) || def.explainInFlight.contains(type)) return;
    HttpTransport* http = engine::port<HttpTransport>();
    // Leaves before the type is marked, so a missing transport does not block later attempts.
    if (!http) return;
    // Marked before sending, so the mark is already there for the answer to clear, however soon it
    // comes.
    def.explainInFlight.insert(type);
    HttpTransport::Request request;
    // No separator is added, so the configured address must end where the document's name can
    // follow directly.
    request.url = Config::GetInstance().getString("indicatorInfo") + std::string(*name);
    const int tag = position(type);
    // The callback captures the tag and no widget, so the answer is stored even if the view that
    // asked has closed meanwhile.
    http->request(std::move(request)).then([tag](const engine::Result<HttpTransport::Answer>& r) {
        if (r.ok()) {
            getInfo(tag, r.value());
        } else {
            // The client has logged the failure and shown its tip; the next view asks again.
            IndicatorDef::GetInstance().explainInFlight.erase(*indicatorTypeAt(tag));
        }
    });
}

// The tag is the type's position as requestExplainDocument() sent it; one that maps to no type is
// dropped.
void getInfo(int tag, const HttpTransport::Answer& reply) {
    const std::optional<IndicatorType> type = indicatorTypeAt(tag);
    if (!type) return;
    IndicatorDef& def = IndicatorDef::GetInstance();
    // Cleared before the checks below, so a bad status or an unreadable body still lets a later
    // view ask again.
    def.explainInFlight.erase(*type);
    if (reply.status != 200) {
        LogUtils::i(fmt::format("indicator explanation {}: status {}", tag, reply.status));
        return;
    }
    // With exceptions turned off, a broken body gives a discarded value instead of throwing. That
    // value is not an object, so the check below catches it along with valid JSON of another kind,
    // such as an array.
    Json document = Json::parse(reply.body.begin(), reply.body.end(), nullptr, false);
    if (!document.is_object()) {
        LogUtils::e(fmt::format("indicator explanation {}: the reply is not a JSON object", tag));
        return;
    }
    // Stored before it is announced: the listeners rebuild from the cache, and without the entry
    // they would send another request.
    def.mExplainConfig[*type] = std::move(document);
    def.explainArrived.add(*type);
}

IndicatorExplain::IndicatorExplain(IndicatorType indicatorType, bool inPop, QWidget* parent)
    : QWidget(parent), type_(indicatorType), inPop_(inPop) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Listening starts before the first rebuild(), which may send the request, so the arrival
    // cannot be missed.
    arrived_ = IndicatorDef::GetInstance().explainArrived.stream().listen([this](IndicatorType t) {
        if (t == type_) rebuild();
    });
    rebuild();
}

// Throws away the whole content and builds it anew; deleting the old widget also takes it out of
// the layout.
void IndicatorExplain::rebuild() {
    delete content_;
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout()->addWidget(content_);

    const bool downloaded = explainDocumentName(type_).has_value();
    IndicatorDef& def = IndicatorDef::GetInstance();
    const auto cached = def.mExplainConfig.find(type_);
    // Leaves an empty content widget until the document arrives and the stream calls rebuild()
    // again. After a failed download nothing is announced, so this view stays blank.
    if (downloaded && cached == def.mExplainConfig.end()) {
        requestExplainDocument(type_);
        return;
    }
    const TextStyle body = Font::LightFont_DefaultSize_NormalWeight();
    column->addWidget(heading(58686, S().indicator_tips_8()));
    column->addSpacing(13);
    // Built-in explanations have this one section; the advantage and range sections below come
    // from downloaded documents.
    if (!downloaded) {
        column->addWidget(text(S().messageByName(*explainTextKey(type_)), body));
        column->addSpacing(25);
        column->addStretch();
        return;
    }
    const Json& document = cached->second;
    column->addWidget(text(member(document, "info"), body));
    const std::string pic = member(document, "pic").toStdString();
    // A document without a picture address gets no image widget.
    if (!pic.empty()) column->addWidget(new MyCachedNetworkImage(pic, {}));
    column->addSpacing(25);
    column->addWidget(heading(58667, S().indicator_tips_9()));
    column->addSpacing(13);
    column->addWidget(text(member(document, "advantage"), body));
    column->addSpacing(25);
    column->addWidget(heading(58796, S().indicator_tips_10()));
    column->addSpacing(13);
    column->addWidget(text(member(document, "range"), body));
    column->addStretch();
}

// Labels left empty by members missing from the document are skipped. While a download is pending
// the content has no labels yet, so the list is empty.
QStringList IndicatorExplain::shownTexts() const {
    QStringList texts;
    if (!content_) return texts;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts;
}

}  // namespace quillon
