/*
 * Turns the service's news JSON into NewsModel records and gives their texts for display.
 * NewsModel::fromJson reads the remarks, type and action from the outer object, steps into
 * "_origin" when there is no "data", and lets readRelease handle type 1 and readOrdinary the rest.
 * A missing or mistyped field gets a default or stays unset, so one bad field does not lose the
 * item. Markup goes through newsPlainText, which removes tags and then decodes entities; tests
 * that need the tags run before it.
 */
#include "app/DataBase/news/news_records.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Nothing for an absent or non-text field, which callers can tell from a text that is present but
// empty.
std::optional<QString> textOf(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Integers only: 3.0 and "3" both give nothing.
std::optional<std::int64_t> intOf(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// A figure as received: a text, or a number written as the service wrote it.
std::optional<QString> figureOf(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number()) return QString::fromStdString(it->dump());
    return std::nullopt;
}

// One rule for a remark type: matched whole or, with substring set, anywhere in the type. A null
// icon drops the remark.
struct NoteRow {
    std::string_view type;
    bool substring;
    std::optional<CorvelZhuType> kind;
    const char* icon;  // null: dropped
};
// keepShownRemarks takes the first row that matches, so the order counts once a type can fit two
// rows. With "quote" matched as a substring, "quote-card" is dropped as well.
constexpr std::array kNoteRows{
    NoteRow{"image-text", false, CorvelZhuType::eImageTextType, "img/notesImage.png"},
    NoteRow{"quote", true, CorvelZhuType::eQuoteType, nullptr},
    NoteRow{"content", false, CorvelZhuType::eContentType, "img/notesContent.png"},
    NoteRow{"market", false, CorvelZhuType::eMarketType, "img/notesMarket.png"},
    NoteRow{"video", false, CorvelZhuType::eVideoType, "img/notesVideo.png"},
    NoteRow{"link", false, CorvelZhuType::eLinkType, "img/notesLink.png"},
    NoteRow{"topic", false, CorvelZhuType::eTopicType, nullptr},
};

// The tables write these labels with their colon and padding ("  预期: ").
QString quotedIn(const QString& text) {
    // Takes what stands between the first two double quotes, whatever attribute they belong to:
    // src="a.png" alt="b" gives a.png. Single quotes are not recognised, and the result is then
    // empty.
    const qsizetype first = text.indexOf('"');
    if (first < 0) return {};
    const qsizetype second = text.indexOf('"', first + 1);
    if (second < 0) return {};
    return text.mid(first + 1, second - first - 1);
}

// An address such as "//host/a.png" gets "http:" in front, while one that names a scheme stays. An
// empty address becomes the placeholder picture.
QString completeAddress(QString address) {
    if (address.isEmpty()) return kNewsPlaceholderPic;
    if (!address.contains("http:") && !address.contains("https:")) address = "http:" + address;
    return address;
}

void readRelease(NewsModel& m, const Json& d) {
    const QString country = textOf(d, "country").value_or(QString());
    m.text = country + textOf(d, "time_period").value_or(QString()) +
             textOf(d, "name").value_or(QString());
    // The flag file is named after the country text as received.
    m.flagUrl = QString(kNewsFlagBase) + "assets/img/commons/flag/" + country + ".png";
    m.dataId = intOf(d, "data_id").value_or(0);
    m.star = static_cast<int>(intOf(d, "star").value_or(0));
    m.affect = static_cast<int>(intOf(d, "affect").value_or(0));
    m.previous = figureOf(d, "previous");
    m.consensus = figureOf(d, "consensus");
    m.unit = textOf(d, "unit").value_or(" ");
    if (const auto actual = figureOf(d, "actual")) {
        // Filled only when a figure came; actualText takes an empty one to mean that nothing is
        // published. A figure "3.2" gives 3.2 as the number with actualIsText false.
        m.actualFigure = calendarValueText(*actual, m.unit);
        // A text that is not a number ("持平") is shown, but no tag is drawn from it.
        bool ok = false;
        m.actual = actual->toDouble(&ok);
        if (!ok) m.actual = NewsModel::kUnpublished;
        m.actualIsText = !ok;
    } else {
        // No figure at all: the number has the same value as for a text, so actualFigure and
        // actualIsText are what tell the two cases apart.
        m.actual = NewsModel::kUnpublished;
    }
    m.newsType = NewsType::eDataContenType;
    // Derived from the stars, three or more being important; readOrdinary takes the service's own
    // value instead.
    m.important = m.star >= 3 ? 1 : 0;
}

void readOrdinary(NewsModel& m, const Json& o, const Json* d) {
    // Stands in for missing data, so the reads below find no fields and need no null checks.
    const Json empty = Json::object();
    const Json& data = d ? *d : empty;
    m.important = static_cast<int>(intOf(o, "important").value_or(0));
    m.pic = textOf(data, "pic");
    QString text = textOf(data, "content").value_or(QString());
    // The presence of the key decides, even if its value is null: the title becomes the text and
    // the content the summary.
    if (data.contains("link")) {
        m.link = textOf(data, "link").value_or(QString());
        text = textOf(data, "title").value_or(QString());
        if (const auto content = textOf(data, "content")) {
            // The summary ends before the first run of six dots: "Rates rise......more" becomes
            // "Rates rise".
            const qsizetype cut = content->indexOf("......");
            m.summary = cut < 0 ? *content : content->left(cut);
        }
    }
    // Tested on the raw text, because newsPlainText would remove the tag. Here m.text keeps its
    // markup.
    if (text.contains("<img")) {
        m.newsType = NewsType::eImageType;
        const auto [picture, link] = getImgAndUrlByHTML(text);
        // For an image item, link holds the picture's address and imageLink the target around it;
        // a link read above is overwritten.
        m.link = picture;
        m.imageLink = link;
        m.text = text;
    } else {
        // Line breaks are turned into newlines first, as newsPlainText would remove them together
        // with the other tags.
        if (m.summary) m.summary->replace("<br/>", "\n");
        text.replace("<br/>", "\n");
        // Must look before the next line strips the tags it searches for.
        m.bold = text.contains("<b>") || text.contains("</font>");
        m.text = newsPlainText(text);
        // A summary outranks a picture: an item with both becomes an article.
        if (m.summary && !m.summary->isEmpty())
            m.newsType = NewsType::eArticlType;
        else if (!m.pic || m.pic->isEmpty())
            m.newsType = NewsType::eNomalContenType;
        else
            m.newsType = NewsType::eImageAndContenType;
    }
    m.flagUrl =
        QString(kNewsFlagBase) + "assets/img/commons/flag/" + QString::fromUtf8("中国") + ".png";
}

}  // namespace

Remark Remark::fromJson(const Json& object) {
    Remark r;
    r.link = textOf(object, "link");
    r.title = textOf(object, "title");
    r.type = textOf(object, "type");
    const auto content = textOf(object, "content");
    // Dashes stand for a missing content only; an empty one stays empty.
    r.content = content ? newsPlainText(*content) : QString("---");
    // An address has no tags to lose, but entities such as "&amp;" in it are decoded.
    r.pic = newsPlainText(textOf(object, "pic").value_or(QString()));
    if (const auto vip = intOf(object, "vip_level")) r.vipLevel = static_cast<int>(*vip);
    return r;
}

// Keeps the order of the remarks that stay. A type found in the table is judged by its row alone,
// so "video" with level 2 stays. An unknown type stays without kind or icon, unless its VIP level
// is above 0.
std::vector<Remark> keepShownRemarks(std::vector<Remark> notes) {
    std::vector<Remark> kept;
    for (Remark& note : notes) {
        const QString type = note.type.value_or(QString());
        const NoteRow* row = nullptr;
        for (const NoteRow& r : kNoteRows) {
            const QString name =
                QString::fromUtf8(r.type.data(), static_cast<qsizetype>(r.type.size()));
            if (r.substring ? type.contains(name) : type == name) {
                row = &r;
                break;
            }
        }
        if (row) {
            if (!row->icon) continue;
            note.kind = row->kind;
            note.icon = row->icon;
        } else if (note.vipLevel.value_or(0) > 0) {
            continue;
        }
        kept.push_back(std::move(note));
    }
    return kept;
}

// Looks at the first image and the first anchor only. Without an image both results are the
// placeholder; without an anchor around the image the link alone is.
std::pair<QString, QString> getImgAndUrlByHTML(const QString& html) {
    const qsizetype p = html.indexOf("<img");
    if (html.isEmpty() || p < 0) return {kNewsPlaceholderPic, kNewsPlaceholderPic};
    const qsizetype close = html.indexOf('>', p);
    // A length of -1 takes the rest of the text when the tag is never closed.
    const QString tag = html.mid(p, close < 0 ? -1 : close - p + 1);
    QString picture = quotedIn(tag);
    QString link;
    const qsizetype a = html.indexOf("<a");
    const qsizetype e = html.indexOf("</a>");
    // The anchor counts only if it opens before the image and closes after it.
    if (a >= 0 && e >= 0 && a < p && p < e) link = quotedIn(html.mid(a, e - a));
    return {completeAddress(picture), completeAddress(link)};
}

// A single pass, so a decoded '&' does not start another entity: "&amp;lt;" becomes "&lt;" and not
// "<".
QString decodeHtmlEntities(const QString& text) {
    struct Named {
        const char* name;
        char16_t code;
    };
    static constexpr Named kNamed[] = {
        {"amp", u'&'},        {"lt", u'<'},        {"gt", u'>'},          {"quot", u'"'},
        {"apos", u'\''},      {"nbsp", u' '},      {"hellip", u'\u2026'}, {"mdash", u'\u2014'},
        {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype end = c == '&' ? text.indexOf(';', i + 1) : -1;
        // Bounds the entity to nine characters between '&' and ';', so an ampersand in running
        // text does not pair with a distant semicolon. The longest hexadecimal code point,
        // "&#x10FFFF;", still fits.
        if (end < 0 || end - i > 10) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        bool decoded = false;
        if (name.startsWith('#')) {
            bool ok = false;
            const uint code = name.startsWith("#x") || name.startsWith("#X")
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero and values beyond the Unicode range are left in the text as written.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t wide = code;
                out += QString::fromUcs4(&wide, 1);
                decoded = true;
            }
        } else {
            for (const Named& n : kNamed) {
                if (name == QLatin1String(n.name)) {
                    out += QChar(n.code);
                    decoded = true;
                    break;
                }
            }
        }
        // After a match the loop continues behind the semicolon. Otherwise only the '&' is copied
        // here and the characters after it follow as plain text.
        if (decoded)
            i = end;
        else
            out += c;
    }
    return out;
}

// Tags go before entities, so an escaped "&lt;b&gt;" ends as a visible "<b>" instead of being
// removed. A '<' with no '>' after it is kept as text.
QString newsPlainText(const QString& html) {
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html[i] == '<') {
            const qsizetype close = html.indexOf('>', i + 1);
            if (close > i) {
                i = close;
                continue;
            }
        }
        out += html[i];
    }
    return decodeHtmlEntities(out);
}

NewsModel NewsModel::fromJson(const Json& object) {
    NewsModel m;
    const Json* o = &object;
    if (const auto remark = o->is_object() ? o->find("remark") : o->end();
        remark != o->end() && remark->is_array()) {
        std::vector<Remark> notes;
        for (const Json& note : *remark)
            notes.push_back(Remark::fromJson(note));
        m.remarks = keepShownRemarks(std::move(notes));
    }
    // Read before o may move to "_origin", so type and action come from the outer object while
    // time, id, importance and data come from the inner one. A missing type is 0 and reads as an
    // ordinary item.
    const int type = static_cast<int>(intOf(*o, "type").value_or(0));
    m.action = static_cast<int>(intOf(*o, "action").value_or(0));
    if (o->is_object() && !o->contains("data")) {
        const auto origin = o->find("_origin");
        if (origin != o->end() && origin->is_object()) o = &*origin;
    }
    const auto data = o->is_object() ? o->find("data") : o->end();
    // Points into the caller's JSON without copying it; it is not kept beyond this call.
    const Json* d = data != o->end() && data->is_object() ? &*data : nullptr;
    if (type == 1)
        readRelease(m, d ? *d : Json::object());
    else
        readOrdinary(m, *o, d);
    m.timeText = textOf(*o, "time");
    if (m.timeText) m.time = readCalendarTime(*m.timeText);
    // An unreadable time becomes the current moment, so NewsDataManager::takePageReply does not
    // stop its page at this item.
    if (!m.time.isValid()) m.time = QDateTime::currentDateTime().toTimeZone(calendarServiceZone());
    m.id = textOf(*o, "id").value_or(QString());
    // Needs the time set above.
    m.updateShowTime(QDateTime::currentDateTime());
    return m;
}

QString NewsModel::previousText() const {
    return calendarLabelledValue(S().begin(), previous, unit);
}

QString NewsModel::consensusText() const {
    return calendarLabelledValue(S().expect(), consensus, unit);
}

// While nothing is published this is the label with no value.
QString NewsModel::actualText() const {
    return actualFigure.isEmpty() ? calendarLabelledValue(S().actual(), std::nullopt, unit)
                                  : actualFigure;
}

// Only a release has a value for the calendar; NewsDataManager passes live items through here and
// skips those that return nothing.
std::optional<CalendarLiveValue> NewsModel::calendarValue() const {
    if (newsType != NewsType::eDataContenType) return std::nullopt;
    CalendarLiveValue value;
    value.time = timeText.value_or(QString());
    value.dataId = dataId;
    // May hold kUnpublished; actualText below carries what is to be shown.
    value.actual = actual;
    value.consensus = consensus;
    value.previous = previous;
    value.affect = affect;
    value.star = star;
    value.actualText = actualText();
    return value;
}

// Both moments are converted to the display zone before their days are compared. If today is
// January 5, an item of that day reads "09:30:00" and one of the day before "01-04 09:30:00". The
// text stays as it is until the next call, also past midnight.
void NewsModel::updateShowTime(const QDateTime& now) {
    const QDateTime shown = calendarDisplayTime(time.toSecsSinceEpoch());
    const QDateTime today = calendarDisplayTime(now.toSecsSinceEpoch());
    // The whole date: the same day of another month is not today.
    showTime = shown.toString(shown.date() == today.date() ? "HH:mm:ss" : "MM-dd HH:mm:ss");
}

}  // namespace quillon
