/*
 * Turns HTML fragments into plain text and works out the geometry of ink splashes. The text side
 * is one forward scan that copies characters, skips tags, comments and hidden elements, and hands
 * each '&' to a decoder that appends to the same output; the public entry feeds the result through
 * the scan again. The splash side keeps no state: a radius is either a constant or comes from a
 * box and a tap position, and the clip callback measures its widget only when it is called.
 */
#include "app/UI/common/basics/common_utils.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <string_view>

#include "app/UI/common/buttons/ink_splash.h"

namespace quillon {
namespace {

// The name stands without '&' and ';' and is compared case-sensitively, so "&AMP;" stays as
// written.
struct NamedReference {
    std::string_view name;
    char32_t code;
};

// The references the news texts use; others stay as written.
constexpr std::array kReferences{NamedReference{"amp", U'&'},      NamedReference{"lt", U'<'},
                                 NamedReference{"gt", U'>'},       NamedReference{"quot", U'"'},
                                 NamedReference{"apos", U'\''},    NamedReference{"nbsp", 0xA0},
                                 NamedReference{"ensp", 0x2002},   NamedReference{"emsp", 0x2003},
                                 NamedReference{"thinsp", 0x2009}, NamedReference{"copy", 0xA9},
                                 NamedReference{"reg", 0xAE},      NamedReference{"trade", 0x2122},
                                 NamedReference{"hellip", 0x2026}, NamedReference{"mdash", 0x2014},
                                 NamedReference{"ndash", 0x2013},  NamedReference{"lsquo", 0x2018},
                                 NamedReference{"rsquo", 0x2019},  NamedReference{"ldquo", 0x201C},
                                 NamedReference{"rdquo", 0x201D},  NamedReference{"middot", 0xB7},
                                 NamedReference{"bull", 0x2022},   NamedReference{"times", 0xD7},
                                 NamedReference{"divide", 0xF7},   NamedReference{"deg", 0xB0},
                                 NamedReference{"plusmn", 0xB1},   NamedReference{"laquo", 0xAB},
                                 NamedReference{"raquo", 0xBB},    NamedReference{"yen", 0xA5},
                                 NamedReference{"euro", 0x20AC},   NamedReference{"pound", 0xA3},
                                 NamedReference{"cent", 0xA2},     NamedReference{"sect", 0xA7},
                                 NamedReference{"permil", 0x2030}, NamedReference{"larr", 0x2190},
                                 NamedReference{"rarr", 0x2192},   NamedReference{"uarr", 0x2191},
                                 NamedReference{"darr", 0x2193}};

// Decodes the reference starting at text[at] ('&'); returns the characters consumed, 0 when it
// is not a reference.
qsizetype decodeReference(const QString& text, qsizetype at, QString& out) {
    // For "&amp;" at 0 the ';' is at 4, the body is "amp" and 5 characters are consumed. The limit
    // of 32 keeps a bare '&' from pairing with a ';' far off in the text.
    const qsizetype end = text.indexOf(u';', at + 1);
    if (end < 0 || end - at > 32) return 0;
    const QString body = text.mid(at + 1, end - at - 1);
    char32_t code = 0;
    if (body.startsWith(u'#')) {
        bool ok = false;
        // "&#x41;" is read from its third body character as hex 41, "&#65;" from its second as
        // decimal 65; both give 'A'. A bare "&#;" leaves no digits, so the conversion fails and
        // the text stays.
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const uint value = hex ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
        // Zero, values past the Unicode range and lone surrogates are no characters; returning 0
        // before out is touched leaves the reference as written.
        if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
        code = value;
    } else {
        const std::string name = body.toStdString();
        const auto it = std::find_if(kReferences.begin(), kReferences.end(),
                                     [&](const NamedReference& r) { return r.name == name; });
        if (it == kReferences.end()) return 0;
        code = it->code;
    }
    // A code above 0xFFFF appends two QChars. The return value counts source characters, not those
    // appended.
    out += QString::fromUcs4(&code, 1);
    return end - at + 1;
}

// Compares a prefix only, so "<header>" also matches "head"; the caller must check the character
// that follows.
bool startsWithTag(const QString& text, qsizetype at, QStringView tag) {
    return text.mid(at + 1, tag.size()).compare(tag, Qt::CaseInsensitive) == 0;
}

// Elements whose content is no text of the page.
constexpr std::array<QStringView, 4> kHiddenElements{u"head", u"title", u"style", u"script"};

// One pass: the text content of the markup.
QString textContent(const QString& html) {
    QString out;
    // No step appends more than it consumes (a reference takes at least four characters and gives
    // at most two), so this reservation is enough.
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'<') {
            // Comments come before the tag test because they may contain '>': "<!-- a > b -->" has
            // to end at "-->". An unterminated comment drops the rest of the text.
            if (html.mid(i, 4) == QStringLiteral("<!--")) {
                const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype close = html.indexOf(u'>', i + 1);
            // In "a < b > c" a space follows the '<', so it is kept as text; so are "<>" and a '<'
            // with no '>' after it. The test on close comes first and also keeps html[i + 1]
            // within the string.
            const bool isTag = close > i + 1 && (html[i + 1].isLetter() || html[i + 1] == u'/' ||
                                                 html[i + 1] == u'!' || html[i + 1] == u'?');
            if (!isTag) {
                out += c;
                ++i;
                continue;
            }
            bool skipped = false;
            for (QStringView hidden : kHiddenElements) {
                if (!startsWithTag(html, i, hidden)) continue;
                const QChar after =
                    i + 1 + hidden.size() < html.size() ? html[i + 1 + hidden.size()] : QChar(u'>');
                // The name must end here, otherwise "<header>" would be taken for "head" and lose
                // its content; as an ordinary tag it loses only the markup.
                if (after != u'>' && !after.isSpace() && after != u'/') continue;
                const QString closing = QStringLiteral("</") + hidden.toString();
                const qsizetype end = html.indexOf(closing, close, Qt::CaseInsensitive);
                const qsizetype endTag = end < 0 ? -1 : html.indexOf(u'>', end);
                // The scan resumes after the end tag, so nothing inside the element is read as
                // markup or text. Without an end tag the rest of the input is dropped.
                i = endTag < 0 ? html.size() : endTag + 1;
                skipped = true;
                break;
            }
            if (!skipped) i = close + 1;
            continue;
        }
        if (c == u'&') {
            // The decoder has already appended the character. The scan moves past the whole
            // reference, so a decoded '<' is not taken for a tag in this pass; on 0 the '&' is
            // copied below.
            const qsizetype used = decodeReference(html, i, out);
            if (used > 0) {
                i += used;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

QString CommonUtils::removeHtmlString(const QString& html) {
    // "&amp;lt;" becomes "&lt;" and then "<", while "1 &lt; 2" keeps its '<' because a space
    // follows it in the second pass.
    return textContent(textContent(html));
}

double CommonUtils::getTargetRadius(QSizeF referenceBox, bool containedInkWell,
                                    const RectCallback& rectCallback, QPointF position) {
    if (!containedInkWell) return 35;
    // Only the size of the callback's rectangle is used, so the position must be relative to that
    // rectangle's own top-left corner.
    const QSizeF size = rectCallback ? rectCallback().size() : referenceBox;
    return getSplashRadius(size, position);
}

double CommonUtils::getSplashRadius(QSizeF size, QPointF position) {
    // In a box of 30 by 40 tapped at its top-left corner, the farthest corner is 50 away.
    return inkTargetRadius(QRectF(QPointF(), size), position);
}

CommonUtils::RectCallback CommonUtils::getClipCallback(const QWidget* reference,
                                                       bool containedInkWell,
                                                       RectCallback rectCallback) {
    if (rectCallback) return rectCallback;
    if (!containedInkWell) return {};
    // The size is read at each call, so the clip follows a resize. The callback may outlive the
    // widget; the QPointer is then null and the rectangle empty.
    return [box = QPointer<const QWidget>(reference)] {
        return box ? QRectF(QPointF(), QSizeF(box->size())) : QRectF();
    };
}

}  // namespace quillon
