#include "app/DataBase/news/notify_data.h"

#include <QUrl>
#include <QXmlStreamReader>

#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

// Tags nested deeper than this (below the wrapping root) are no notice's styling: such a body is
// refused, so the tree's recursive walks stay shallow whatever the server sends.
constexpr std::size_t kMaxDepth = 64;

// Reads the wrapped body into a tree; none when it is not well-formed or nested too deep.
std::optional<MarkupNode> readTree(const QString& body, QString& error) {
    QXmlStreamReader xml(body);
    std::vector<MarkupNode> open;
    std::optional<MarkupNode> root;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (open.size() > kMaxDepth) {
                    error = QStringLiteral("tags nested more than %1 deep").arg(kMaxDepth);
                    return std::nullopt;
                }
                MarkupNode node;
                node.name = xml.name().toString();
                for (const QXmlStreamAttribute& a : xml.attributes())
                    node.attributes.emplace_back(a.name().toString(), a.value().toString());
                open.push_back(std::move(node));
                break;
            }
            case QXmlStreamReader::EndElement: {
                MarkupNode done = std::move(open.back());
                open.pop_back();
                if (open.empty())
                    root = std::move(done);
                else
                    open.back().children.push_back(std::move(done));
                break;
            }
            case QXmlStreamReader::Characters:
                if (!open.empty()) {
                    auto& children = open.back().children;
                    // Entities split a text into several reads: keep one text node.
                    if (!children.empty() && children.back().isText)
                        children.back().text += xml.text();
                    else
                        children.push_back({.isText = true, .text = xml.text().toString()});
                }
                break;
            default:
                break;
        }
    }
    if (xml.hasError()) {
        error = xml.errorString();
        return std::nullopt;
    }
    return root;
}

const QString* attribute(const std::map<QString, std::map<QString, QString>>& map, const char* tag,
                         const char* name) {
    const auto entry = map.find(QString::fromLatin1(tag));
    if (entry == map.end()) return nullptr;
    const auto value = entry->second.find(QString::fromLatin1(name));
    return value == entry->second.end() ? nullptr : &value->second;
}

}  // namespace

QString MarkupNode::innerText() const {
    if (isText) return text;
    QString out;
    for (const MarkupNode& child : children)
        out += child.innerText();
    return out;
}

std::optional<XmltData> Notify::parse(const std::string& content) {
    QString source = QString::fromStdString(content);
    // The one HTML entity notices use that XML does not know.
    source.replace(QStringLiteral("&nbsp;"), QStringLiteral("&#160;"));
    QString error;
    const auto root =
        readTree(QStringLiteral("<root>") + source + QStringLiteral("</root>"), error);
    if (!root) {
        LogUtils::e("notice body does not parse: " + error.toStdString());
        return std::nullopt;
    }
    XmltData data;
    parseXml(*root, data);
    return data;
}

std::vector<XmltData> Notify::parseList(const std::vector<UserNewsInfo>& notices,
                                        std::vector<int>& failed) {
    failed.clear();
    std::vector<XmltData> out;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        if (auto data = parse(notices[i].content))
            out.push_back(std::move(*data));
        else
            failed.push_back(static_cast<int>(i));
    }
    return out;
}

void Notify::parseXml(const MarkupNode& root, XmltData& data) {
    // The plain text grows child by child, so each tag knows the text in front of it and every
    // line break lands where its tag stood, even when the same words occur twice.
    data.strContext.clear();
    for (const MarkupNode& child : root.children) {
        if (child.isText) {
            data.strContext += child.text;
            continue;
        }
        if (child.name == u"br" && child.isEmptyTag()) {
            data.strContext += u'\n';
            continue;
        }
        if (child.name == u"img") {
            for (const auto& [name, value] : child.attributes) {
                if (name == u"src") data.picture = value;
            }
        }
        const QString inner = child.innerText();
        if (inner.isEmpty()) continue;
        XmlElementData element{.element = child, .precedingText = data.strContext, .attrMap = {}};
        insertName(element, child);
        data.elements.push_back(std::move(element));
        data.strContext += inner;
    }
}

void Notify::insertName(XmlElementData& data, const MarkupNode& tag) {
    auto& entry = data.attrMap[tag.name];
    for (const auto& [name, value] : tag.attributes)
        entry[name] = value;
    for (const MarkupNode& child : tag.children) {
        if (!child.isText) insertName(data, child);
    }
}

bool Notify::isOpenableLink(const QString& address) {
    // Tolerant, as a browser is: a stray quote in a query is encoded, not a reason to drop the
    // link; only the scheme and the host decide.
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

std::vector<NoticePattern> Notify::getPatternList(const XmltData& data) {
    std::vector<NoticePattern> out;
    for (const XmlElementData& element : data.elements) {
        const auto& map = element.attrMap;
        NoticePattern p;
        p.target = element.element.innerText();
        p.before = element.precedingText;
        p.size = Font::DEFAULT_FONT_SIZE();
        if (map.contains(QStringLiteral("b"))) p.weight = 700;
        if (map.contains(QStringLiteral("u"))) p.underline = true;
        // A size or colour that is not a number leaves that style out; the text still shows.
        if (const QString* size = attribute(map, "font", "size")) {
            bool ok = false;
            const double value = size->trimmed().toDouble(&ok);
            if (ok && value > 0)
                p.size = value;
            else
                LogUtils::e("notice font size is not a number: " + size->toStdString());
        }
        if (const QString* color = attribute(map, "font", "color")) {
            QString hex = QStringLiteral("FF") + color->toUpper();
            hex.remove(u'#');
            bool ok = false;
            const uint value = hex.toUInt(&ok, 16);
            if (ok && hex.size() == 8)
                p.color = value;
            else
                LogUtils::e("notice font colour is not a number: " + color->toStdString());
        }
        if (map.contains(QStringLiteral("small"))) p.size = Font::SMALL_FONT_SIZE();
        if (map.contains(QStringLiteral("big"))) p.size = Font::BIG_FONT_SIZE();
        if (map.contains(QStringLiteral("a"))) {
            p.underline = true;
            if (const QString* href = attribute(map, "a", "href"); href && isOpenableLink(*href))
                p.link = *href;
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace quillon
