#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

struct CalendarLiveValue;

enum class NewsType {
    eNomalContenType,
    eImageType,
    eImageAndContenType,
    eDataContenType,
    eArticlType
};

enum class CorvelZhuType {
    eImageTextType,
    eQuoteType,
    eContentType,
    eMarketType,
    eVideoType,
    eLinkType,
    eTopicType,
};

// One editor note of a news item.
struct Remark {
    std::optional<QString> link;
    std::optional<QString> title;
    std::optional<QString> type;
    QString content;
    QString pic;
    std::optional<int> vipLevel;
    QString icon = "img/notesLink.png";
    std::optional<CorvelZhuType> kind;

    static Remark fromJson(const nlohmann::ordered_json& object);
};

// Drops the quote, topic and paid notes and gives the others their kind and icon, in order.
std::vector<Remark> keepShownRemarks(std::vector<Remark> notes);

// The placeholder picture shown where an item has none, and the base of the flag pictures.
inline constexpr const char* kNewsPlaceholderPic = "img/newsPlaceholder.png";
inline constexpr const char* kNewsFlagBase = "https://flash.quillon.example/";

// One news-flash item. The record is shared by every tab that holds it.
struct NewsModel {
    static constexpr double kUnpublished = -10000;

    QString id;
    std::optional<QString> timeText;
    // China time.
    QDateTime time;
    QString showTime;
    int important = 0;
    QString text;
    std::optional<QString> summary;
    std::optional<QString> pic;
    std::optional<std::vector<Remark>> remarks;
    NewsType newsType = NewsType::eNomalContenType;
    QString link = kNewsPlaceholderPic;
    QString imageLink = kNewsPlaceholderPic;
    bool bold = false;
    int action = 0;
    std::int64_t dataId = 0;
    int star = 0;
    std::optional<QString> previous;
    std::optional<QString> consensus;
    double actual = kUnpublished;
    // Published as a text that is not a number ("持平"): shown, but `actual` stays unpublished.
    bool actualIsText = false;
    int affect = 0;
    QString unit;
    // The published figure with its unit; empty until published.
    QString actualFigure;
    QString flagUrl;

    // The release's texts in the window's language at the time of asking, so that a language
    // switch rewrites them: "前值: 0.2%", "预期: --", the figure or "公布: --".
    QString previousText() const;
    QString consensusText() const;
    QString actualText() const;

    // Reads any object; what is missing takes its neutral value.
    static NewsModel fromJson(const nlohmann::ordered_json& object);
    // The live values a data release hands to the calendar; none for any other item.
    std::optional<CalendarLiveValue> calendarValue() const;
    // "HH:mm:ss" on the display clock when the item is of today there, else "MM-dd HH:mm:ss".
    void updateShowTime(const QDateTime& now);
};

using NewsModelPtr = std::shared_ptr<NewsModel>;

// The picture and the link of an item's HTML: the first <img> and the <a> around it.
std::pair<QString, QString> getImgAndUrlByHTML(const QString& html);

// Tags dropped and character references decoded.
QString newsPlainText(const QString& html);
QString decodeHtmlEntities(const QString& text);

// One channel tab.
struct NewsNavBarModel {
    int id = 0;
    QString name;
    std::vector<NewsModelPtr> newsList;
    std::optional<QDateTime> lastTime;
    std::vector<int> channels;
};

// The payload of the news notices: a history page (count, no model) or a live change.
struct NewsTypeModel {
    QString name;
    int count = 0;
    // A history page: whether it answers a refresh at the top, else an older page.
    bool atTop = false;
    NewsModelPtr model;
    std::optional<int> index;
};

}  // namespace quillon
