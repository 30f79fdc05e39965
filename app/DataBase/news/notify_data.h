#pragma once

#include <QRgb>
#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "app/DataBase/news/user_news_mgr.h"

namespace quillon {

// One node of a notice body as read: an element with its attributes and children, or a text.
struct MarkupNode {
    bool isText = false;
    QString name;                                         // local name of an element
    QString text;                                         // the characters of a text node
    std::vector<std::pair<QString, QString>> attributes;  // local name, value; in order
    std::vector<MarkupNode> children;

    // All text below the node, in document order.
    QString innerText() const;
    // A tag without attributes or content: a line break when it is named "br".
    bool isEmptyTag() const { return !isText && attributes.empty() && children.empty(); }
};

// One top-level tag of a notice that holds text.
struct XmlElementData {
    MarkupNode element;
    // The plain text from its start up to where this tag's text begins.
    QString precedingText;
    // The attributes of the tag and of every tag nested in it, by tag name; one entry per name
    // even without attributes, later values overwriting earlier ones.
    std::map<QString, std::map<QString, QString>> attrMap;
};

// One parsed notice: its plain text, its styled top-level tags and its picture.
struct XmltData {
    QString strContext;
    std::vector<XmlElementData> elements;
    // The src of the last top-level img tag.
    std::optional<QString> picture;
};

// How one styled piece of a notice's plain text is drawn: the target text where the plain text
// before it is exactly `before`.
struct NoticePattern {
    QString target;
    QString before;
    double size = 0;
    int weight = 400;
    bool underline = false;
    std::optional<QRgb> color;  // none: the control's default text colour
    QString link;               // empty: no tap action
};

// Reads notice bodies (text mixed with tags, no root) into display data and patterns.
class Notify {
  public:
    // The display data of the notices whose body parses, in order; `failed` gets the indexes
    // of the others, so result k belongs to the k-th notice that did not fail.
    static std::vector<XmltData> parseList(const std::vector<UserNewsInfo>& notices,
                                           std::vector<int>& failed);
    // One body; none when it is not well-formed.
    static std::optional<XmltData> parse(const std::string& content);
    // Fills the display data from the root's children, building the plain text in one pass.
    static void parseXml(const MarkupNode& root, XmltData& data);
    // Records the attributes of a tag and of all tags nested in it.
    static void insertName(XmlElementData& data, const MarkupNode& tag);
    // One pattern per element of the display data, in order.
    static std::vector<NoticePattern> getPatternList(const XmltData& data);
    // Only http and https addresses open from a notice.
    static bool isOpenableLink(const QString& address);
};

}  // namespace quillon
