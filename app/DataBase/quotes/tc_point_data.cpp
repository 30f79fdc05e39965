/*
 * Requests a product's pivot levels and commentary and keeps the parsed reply under the instrument
 * code. A code is first translated to the feed's product name through mapTCCode, which starts with
 * a built-in table and can be replaced by readProductTable; a code without a product is not
 * requested. The reply passes through parseXml into a small element tree, which readTCData
 * searches by element name and copies into an STTCPointData. Views get that entry through
 * getTcPointData.
 */
#include "app/DataBase/quotes/tc_point_data.h"

#include <fmt/format.h>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>
#include <optional>

#include "app/DataBase/quotes/data_http.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

// Instrument codes and the feed's names of their products.
constexpr std::pair<const char*, const char*> kFeedProducts[] = {
    {"XAUUSD", "Gold"},    {"XAGUSD", "Silver"},  {"EURUSD", "EUR/USD"},     {"GBPUSD", "GBP/USD"},
    {"USDJPY", "USD/JPY"}, {"AUDUSD", "AUD/USD"}, {"NZDUSD", "NZD/USD"},     {"USDCAD", "USD/CAD"},
    {"USDCHF", "USD/CHF"}, {"USDX", "USDX"},      {"CL", "Crude Oil (WTI)"}, {"GC", "Gold Futures"},
};

// A feed document is small and shallow; anything deeper is not one.
constexpr int kMaxDepth = 64;

// An element of the reply; the text of everything inside it is its span of the document's text.
struct XmlElement {
    QString name;
    // Start and end offsets into XmlDocument::text, with the end excluded. In <a>12<b>34</b>5</a>
    // the text is "12345", a spans 0 to 5 and b spans 2 to 4.
    qsizetype textBegin = 0;
    qsizetype textEnd = 0;
    // Children are held by pointer so that their addresses survive growth of the vector; parseXml
    // keeps such addresses on its stack.
    std::vector<std::unique_ptr<XmlElement>> children;
};

// The elements and every text node once, in document order: an element's text is a slice of it,
// so a body costs its own size however deep it nests.
struct XmlDocument {
    // A nameless holder above the document's top element, so that searches can find the top
    // element as a child too.
    XmlElement root;
    QString text;

    QString textOf(const XmlElement& element) const {
        return text.mid(element.textBegin, element.textEnd - element.textBegin);
    }
};

// Builds the tree with a stack of the elements still open, the innermost last. Returns null with
// the reason in error if the nesting is too deep or the XML is malformed; no partial tree gets
// out.
std::unique_ptr<XmlDocument> parseXml(std::string_view xml, QString& error) {
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    auto document = std::make_unique<XmlDocument>();
    std::vector<XmlElement*> open{&document->root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                // The holder is on the stack too, so its size equals the depth of the element
                // about to open: depth 64 passes, 65 is refused. The limit also bounds the
                // recursion of firstUnder and allUnder.
                if (open.size() > kMaxDepth) {
                    error = QStringLiteral("elements nested too deep");
                    return nullptr;
                }
                auto element = std::make_unique<XmlElement>();
                element->name = reader.name().toString();
                element->textBegin = document->text.size();
                XmlElement* raw = element.get();
                open.back()->children.push_back(std::move(element));
                open.push_back(raw);
                break;
            }
            // The reader reports an unmatched end tag as an error instead of this token, so the
            // holder is never popped.
            case QXmlStreamReader::EndElement:
                open.back()->textEnd = document->text.size();
                open.pop_back();
                break;
            // Whitespace between tags arrives here as well, which is why readers of an element's
            // text trim it.
            case QXmlStreamReader::Characters:
                document->text += reader.text();
                break;
            default:
                break;
        }
    }
    // atEnd() is also true after an error, so leaving the loop does not yet mean the document was
    // complete.
    if (reader.hasError()) {
        error = QStringLiteral("%1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
        return nullptr;
    }
    document->root.textEnd = document->text.size();
    return document;
}

// The first element of that name among all descendants, in document order.
const XmlElement* firstUnder(const XmlElement* parent, QStringView name) {
    // Accepting null lets searches be chained: a missing outer element simply makes the inner
    // search fail.
    if (!parent) return nullptr;
    for (const auto& child : parent->children) {
        if (child->name == name) return child.get();
        // A child's whole subtree is searched before its next sibling, so a deep match in the
        // first child wins over a direct second child.
        if (const XmlElement* found = firstUnder(child.get(), name)) return found;
    }
    return nullptr;
}

// Descends into matches as well, so an element of that name inside another is listed after it.
void allUnder(const XmlElement& parent, QStringView name, std::vector<const XmlElement*>& out) {
    for (const auto& child : parent.children) {
        if (child->name == name) out.push_back(child.get());
        allUnder(*child, name, out);
    }
}

// Product names hold characters that would break an address: "EUR/USD" becomes "EUR%2FUSD" and
// "Crude Oil (WTI)" becomes "Crude%20Oil%20%28WTI%29".
std::string percentEncoded(const std::string& text) {
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

}  // namespace

TCPointData::TCPointData() {
    for (const auto& [code, product] : kFeedProducts)
        mapTCCode.emplace(code, product);
}

std::string TCPointData::getTCCode(const std::string& code) const {
    const auto it = mapTCCode.find(code);
    return it == mapTCCode.end() ? std::string() : it->second;
}

// The pointer leads into the map, and a later reply for the same code changes the entry in place.
// An entry exists once a well-formed reply was read, even if that reading stopped part way.
const STTCPointData* TCPointData::getTcPointData(const std::string& code) const {
    const auto it = mapTCPoint.find(code);
    return it == mapTCPoint.end() ? nullptr : &it->second;
}

void TCPointData::requestToPointHtml(const std::string& code) {
    const std::string product = getTCCode(code);
    if (product.empty()) return;
    const Config& config = Config::GetInstance();
    const std::string token = config.getString(kTokenKey, kDefaultToken);
    // An empty token ends the request here. The masking loop below relies on this too, since an
    // empty search string would match at every position.
    if (token.empty()) {
        LogUtils::e(fmt::format("pivot feed: no access token configured ({}); {} not requested",
                                kTokenKey, code));
        return;
    }
    // The dollar index has an address of its own; its token goes where the pattern asks.
    const std::string url =
        product == kDollarIndexProduct
            ? DataHttp::fillPattern(config.getString(kDollarIndexUrlKey), {token})
            : DataHttp::fillPattern(config.getString(kUrlKey), {percentEncoded(product), token});
    // Masks the token in a copy made for the log; url itself is sent unchanged. The search resumes
    // 3 characters on, past the inserted asterisks, so a token containing asterisks cannot match
    // its own mask for ever.
    std::string shown = url;
    for (std::size_t at = shown.find(token); at != std::string::npos;
         at = shown.find(token, at + 3))
        shown.replace(at, token.size(), "***");
    LogUtils::i(fmt::format("pivot feed: {} GET {}", code, shown));
    DataHttp::GetInstance().send({.url = url}, alive_,
                                 [this, code](int status, std::vector<std::uint8_t> body) {
                                     // After a failed request the entry keeps the levels of the
                                     // last reply.
                                     if (status != 200) return;
                                     readTCData(DataHttp::textOf(body), code);
                                 });
}

void TCPointData::requestProductTable() {
    const std::string url = Config::GetInstance().getString(kProductTableKey);
    if (url.empty()) return;
    DataHttp::GetInstance().send(
        {.url = url}, alive_, [this](int status, std::vector<std::uint8_t> body) {
            if (status != 200) {
                LogUtils::e(fmt::format("pivot feed: product table: status {}", status));
                return;
            }
            readProductTable(DataHttp::textOf(body));
        });
}

bool TCPointData::readProductTable(std::string_view json) {
    const auto document = nlohmann::json::parse(json, nullptr, false);
    // end() stands for "not found" here, both for a document that is no object and for one without
    // the member.
    const auto products = document.is_object() ? document.find("products") : document.end();
    // Filled apart from mapTCCode, so that a document without a usable entry leaves the known
    // codes in place.
    std::map<std::string, std::string> table;
    if (products != document.end() && products->is_array())
        for (const auto& entry : *products) {
            if (!entry.is_object()) continue;
            const auto code = entry.find("code");
            const auto product = entry.find("product");
            if (code == entry.end() || !code->is_string() || product == entry.end() ||
                !product->is_string())
                continue;
            // get_ref needs a string value, so this test has to follow the type checks above.
            if (code->get_ref<const std::string&>().empty() ||
                product->get_ref<const std::string&>().empty())
                continue;
            // emplace does not overwrite: when a code is listed twice, its first product stays.
            table.emplace(code->get<std::string>(), product->get<std::string>());
        }
    if (table.empty()) {
        LogUtils::e("pivot feed: the product table holds no product; the known ones stay");
        return false;
    }
    LogUtils::i(fmt::format("pivot feed: {} products", table.size()));
    // Replaces the whole table. Built-in codes that the document does not list are no longer known
    // afterwards.
    mapTCCode = std::move(table);
    return true;
}

bool TCPointData::readTCData(std::string_view xml, const std::string& code) {
    QString error;
    const std::unique_ptr<XmlDocument> document = parseXml(xml, error);
    if (!document) {
        LogUtils::e(
            fmt::format("pivot feed: {}: the reply is not XML: {}", code, error.toStdString()));
        return false;
    }
    // Creates the entry if the code has none. This comes after the parse, so malformed XML adds
    // nothing to the map.
    STTCPointData& data = mapTCPoint[code];
    auto missing = [&code](const char* name) {
        LogUtils::e(fmt::format("pivot feed: {}: no {} element", code, name));
        return false;
    };
    const XmlElement* article = firstUnder(&document->root, u"article");
    if (!article) return missing("article");
    const XmlElement* header = firstUnder(article, u"header");
    if (!header) return missing("header");
    // Only the presence of the date is required; its text is not read.
    if (!firstUnder(header, u"date")) return missing("date");
    const XmlElement* levels = firstUnder(firstUnder(header, u"option"), u"chartlevels");
    if (!levels) return missing("chartlevels");
    // Pairs each element name with the member it fills. The order matters on a fault: if "pivot"
    // is missing, the three resistances and the last price are already new while the supports keep
    // their old values.
    const std::pair<const char16_t*, double*> fields[] = {
        {u"resistance3", &data.fResistance3},
        {u"resistance2", &data.fResistance2},
        {u"resistance1", &data.fResistance1},
        {u"last", &data.fLast},
        {u"pivot", &data.fPivot},
        {u"support1", &data.fSupport1},
        {u"support2", &data.fSupport2},
        {u"support3", &data.fSupport3},
    };
    for (const auto& [name, field] : fields) {
        const QString key = QString::fromUtf16(name);
        const XmlElement* level = firstUnder(levels, key);
        // The temporary string lives until the call has returned, so the pointer passed to missing
        // stays valid long enough.
        if (!level) return missing(key.toStdString().c_str());
        bool ok = false;
        // The text must be a number in C notation once trimmed: " 2350.4 " is read as 2350.4,
        // while "2,350.4" or an empty element fails.
        const double value = document->textOf(*level).trimmed().toDouble(&ok);
        if (!ok) {
            LogUtils::e(fmt::format("pivot feed: {}: {} is not a number: {}", code,
                                    key.toStdString(), document->textOf(*level).toStdString()));
            return false;
        }
        *field = value;
    }
    const XmlElement* story = firstUnder(article, u"story");
    if (!story) return missing("story");
    std::vector<const XmlElement*> paragraphs;
    allUnder(*story, u"paragraph", paragraphs);
    // Cleared only once the story is found, so a reply without one keeps the earlier paragraphs,
    // and a repeated request does not append to them.
    data.vtParagraph.clear();
    for (const XmlElement* paragraph : paragraphs) {
        const QString text = document->textOf(*paragraph).trimmed();
        if (!text.isEmpty()) data.vtParagraph.push_back(text.toStdString());
    }
    return true;
}

}  // namespace quillon
