/*
 * Keeps a list of the shown notices in step with the store and builds the panel's content from it.
 * parseList fills ids_ and infoList_, which belong together by index; rebuild walks both and takes
 * title, time and type from the store by id. updateInfoList adds the read marks, and deleteAll
 * empties the store of the listed ids before parsing again. Both raise updating_ while they change
 * the store, so the page's observer ignores the posts they cause. The lists must be filled before
 * build, which ends with the first rebuild.
 */
#include "app/PCUI/notices/notify_list_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/dialogs/notice_text.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr const char* kLegacyImageKey = "legacyImageBase";
constexpr const char* kLegacyImageDefault = "https://update.quillon.example/ver3500";

// Opaque, so the charts under the side panel do not show through it.
void fill(QWidget* widget, const QColor& color) {
    widget->setAttribute(Qt::WA_StyledBackground);
    // The selector is the widget's object name, so the background does not spread to its children.
    // The name must therefore be set before fill is called. color.name() carries no alpha, which
    // keeps the fill opaque.
    widget->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(widget->objectName(), color.name()));
}

}  // namespace

NotifyListPage::NotifyListPage(QWidget* context, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("notifyListPage"));
    // Comes first: the log line reads ids_ and marked_, and build draws from the lists.
    updateInfoList();
    LogUtils::i("notice list: " + std::to_string(ids_.size()) + " shown, " +
                std::to_string(marked_) + " marked read");
    initRightToLeftAnim();
    build(context);
    // The gateway is asked only when the store holds nothing; a later post then fills the page
    // through the observer below.
    if (UserNewsMgr::getInstance().vtUserNews().empty()) HandleMsg::GetInstance().sendGetNotify();
    // Notices that arrive while the page is open show at once and, being shown, count as read.
    addNotify(topics::kUpdateDotNum, [this] {
        // Without this test a post caused by updateInfoList's own read marks would run
        // updateInfoList again from inside itself.
        if (updating_) return;
        updateInfoList();
        rebuild();
    });
    initState();
}

NotifyListPage* NotifyListPage::open(QWidget* context, QPointF at) {
    QWidget* window = context->window();
    // One page per window: a second call returns the page already there. A page that is on its way
    // out does not count, so a new one is made beside it.
    if (auto* shown = window->findChild<NotifyListPage*>(QStringLiteral("notifyListPage"));
        shown && !shown->isHiding())
        return shown;
    auto* page = new NotifyListPage(context);
    page->show(context, at, 360, 0, BasePopupPanel::kBottomRight);
    return page;
}

QString NotifyListPage::timeText(const std::string& strTime, const QDateTime& now) {
    QString text = QString::fromStdString(strTime);
    // The store's time may be written with slashes or dashes; both end up in the one pattern
    // parsed below.
    text.replace(u'/', u'-');
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Gives back the original string, not the copy with its slashes replaced.
    if (!time.isValid()) return QString::fromStdString(strTime);
    // Only the dates are compared, so `now` must be in the same time zone as strTime. A time of
    // 09:07:30 today shows as the word for today and "09:07".
    if (time.date() == now.date())
        return S().riliSelect1() + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm"));
    return time.toString(Own().noticeDateTimeFormat());
}

QString NotifyListPage::replaceUrl(const QString& address) {
    const QString legacy = QString::fromStdString(
        Config::GetInstance().getString(kLegacyImageKey, kLegacyImageDefault));
    const QString cdn = QString::fromStdString(Config::GetInstance().getString("webCDN"));
    // Replacing an empty text would insert the CDN address between all the characters, and an
    // empty CDN would cut the host off, so in either case the address stays as it is.
    if (legacy.isEmpty() || cdn.isEmpty()) return address;
    QString out = address;
    // Only the matching part changes: the legacy address followed by "/a.png" becomes the CDN
    // address followed by "/a.png". An address without it comes back unchanged.
    return out.replace(legacy, cdn);
}

void NotifyListPage::updateInfoList() {
    updating_ = true;
    parseList();
    // Every notice is shown, so every one is read.
    std::vector<std::string> read;
    for (const std::string& id : ids_) {
        const UserNewsInfo* news = UserNewsMgr::getInstance().getUserNews(id);
        // Only status 0 is collected, so notices already read are not sent again; an id the store
        // cannot find is passed over.
        if (news && news->status == 0) read.push_back(id);
    }
    // Set before the test, so it falls back to 0 when nothing was new.
    marked_ = read.size();
    if (!read.empty()) {
        HandleMsg::GetInstance().sendReadMessage(read);
        // The store is marked at once, without waiting for the gateway to confirm the message just
        // sent.
        UserNewsMgr::getInstance().markRead(read);
    }
    updating_ = false;
}

void NotifyListPage::parseList() {
    // A reference into the store, so the store must not change while this method runs.
    const std::vector<UserNewsInfo>& all = UserNewsMgr::getInstance().vtUserNews();
    std::vector<int> failed;
    std::vector<XmltData> parsed = Notify::parseList(all, failed);
    infoList_.clear();
    ids_.clear();
    std::size_t next = 0;
    std::size_t good = 0;
    // Merges the two results back into store order. With three notices and failed = {1}, the first
    // takes parsed[0], the second its raw text and the third parsed[1]. This relies on `failed`
    // being in ascending order.
    for (std::size_t i = 0; i < all.size(); ++i) {
        ids_.push_back(all[i].msgID);
        if (next < failed.size() && failed[next] == static_cast<int>(i)) {
            // Markup that does not parse (an HTML <br>, a bare "&") shows as the text it is.
            ++next;
            infoList_.push_back({.strContext = QString::fromStdString(all[i].content)});
            continue;
        }
        // If there are fewer parsed entries than expected, infoList_ ends up shorter than ids_;
        // rebuild stops at the shorter of the two.
        if (good < parsed.size()) infoList_.push_back(std::move(parsed[good++]));
    }
    // Done once here, so rebuild can use the picture address as it stands.
    for (XmltData& data : infoList_) {
        if (data.picture) data.picture = replaceUrl(*data.picture);
    }
}

void NotifyListPage::deleteAll() {
    if (ids_.empty()) return;
    // A copy, so the loop does not depend on ids_, which parseList clears and fills again.
    const std::vector<std::string> ids = ids_;
    HandleMsg::GetInstance().sendDelNews(ids);
    // Covers the whole loop, so the page is rebuilt once at the end and not for each removed
    // notice.
    updating_ = true;
    for (const std::string& id : ids)
        UserNewsMgr::getInstance().removeUserNews(id);
    parseList();
    updating_ = false;
    rebuild();
}

void NotifyListPage::build(QWidget* context) {
    // body_ and its layout stay for the life of the page; rebuild replaces only what is inside
    // them.
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("notifyListBody"));
    fill(body_, SkinMgr::Panel());
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    delete_ = new HoverLightIcon(SkinMgr::Font(), SkinMgr::LightFont(), kDeleteGlyph, 16,
                                 [this] { deleteAll(); });
    delete_->setObjectName(QStringLiteral("notifyDeleteAll"));
    delete_->setToolTip(S().deleteAll());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        createRigthPanel(context, body_, {.action = {delete_}, .strTitle = S().transactionNews()}));
    rebuild();
}

void NotifyListPage::rebuild() {
    // There is nothing to fill until build has made the layout.
    if (!bodyLayout_) return;
    // takeAt hands over the layout item but leaves its widget alive, so both are disposed of. The
    // widget goes through deleteLater because a signal from it or its children may still be
    // running.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (infoList_.empty()) {
        auto* empty = styledLabel(S().noData(), Font::Font_DefaultSize_NormalWeight(),
                                  Font::DEFAULT_FONT_SIZE());
        empty->setObjectName(QStringLiteral("notifyListEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        bodyLayout_->addWidget(empty, 1);
        return;
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("notifyList"));
    fill(list, SkinMgr::Panel());
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(UiScale::px(12), UiScale::px(6), UiScale::px(12), UiScale::px(12));
    rows->setSpacing(UiScale::px(8));
    // Today on the server clock in the display time zone, as the times are shown.
    const QDateTime now = displayNow();
    // The panel's 360 less 12 on each side for the list's margins and 12 on each side for the
    // card's: 312, before UI scaling.
    const double textWidth = 360 - 24 - 24;
    for (std::size_t i = 0; i < infoList_.size() && i < ids_.size(); ++i) {
        const UserNewsInfo* news = UserNewsMgr::getInstance().getUserNews(ids_[i]);
        // The record is looked up afresh, and a notice that has left the store since the lists
        // were made is skipped.
        if (!news) continue;
        const XmltData& data = infoList_[i];
        auto* time = styledLabel(timeText(news->strTime(), now),
                                 Font::TipFont_SmallSize_NormalWeight(), Font::SMALL_FONT_SIZE());
        time->setObjectName(QStringLiteral("notifyItemTime"));
        time->setAlignment(Qt::AlignCenter);
        rows->addWidget(time);

        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("notifyItemCard"));
        fill(card, SkinMgr::PrimaryBg());
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(UiScale::px(12), UiScale::px(12), UiScale::px(12),
                                   UiScale::px(12));
        column->setSpacing(UiScale::px(8));
        auto* title = styledLabel(QString::fromStdString(news->title),
                                  Font::Font_DefaultSize_NormalWeight(), Font::BIG_FONT_SIZE());
        title->setObjectName(QStringLiteral("notifyItemTitle"));
        title->setWordWrap(true);
        column->addWidget(title);
        auto* text = styledLabel(
            noticeRichText(data.strContext, Notify::getPatternList(data), SkinMgr::Orange()),
            Font::LightFont_DefaultSize_NormalWeight(), Font::DEFAULT_FONT_SIZE());
        text->setObjectName(QStringLiteral("notifyItemText"));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        // Links can be clicked, but the text cannot be selected.
        text->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(text, &QLabel::linkActivated, this, [](const QString& link) {
            // The link comes from the notice's own text, so only one that isOpenableLink accepts
            // is launched; a tap on another does nothing.
            if (Notify::isOpenableLink(link))
                engine::leaveUnawaited(GlobalProcesses::launchURL(link.toStdString()),
                                       "open a notice link");
        });
        column->addWidget(text);
        if (data.picture) {
            MyCachedNetworkImage::Options options;
            options.width = textWidth;
            options.fit = BoxFit::fitWidth;
            options.placeholder = [] { return new LoadingIndicator; };
            column->addWidget(new MyCachedNetworkImage(data.picture->toStdString(), options));
        }
        if (news->msgType == kDetailsType) {
            auto* details =
                styledLabel(Own().noticeTapForDetails(), Font::Orange_DefaultSize_NormalWeight(),
                            Font::DEFAULT_FONT_SIZE());
            details->setObjectName(QStringLiteral("notifyItemDetails"));
            column->addWidget(details);
        }
        rows->addWidget(card);
    }
    // Takes the spare height, so a short list stays at the top with its cards at their natural
    // height.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("notifyListScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, so long texts wrap; the horizontal bar is switched
    // off below.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setObjectName(QStringLiteral("notifyListViewport"));
    // The viewport is a widget of its own with its own background, so it is named and filled like
    // the list.
    fill(scroll->viewport(), SkinMgr::Panel());
    bodyLayout_->addWidget(scroll, 1);
}

}  // namespace quillon
