/*
 * Shows one stored user notice in a box that is built anew by each rebuild(). The constructor
 * looks the notice up by id, chooses the box's measures from its type and parses its markup;
 * rebuild() then lays out either the "no data" line or the title, time and scrolling content. The
 * copied notice, the parse result and the measures are set once and kept, so a rebuild changes the
 * look and not the notice. Closing ends the dialog route with the notice's id, or with an empty
 * value when no notice was found.
 */
#include "app/UI/common/dialogs/notify_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/notice_text.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/popups/shadow_room.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// Escapes before adding the line breaks, so the tags survive and markup in the notice shows as
// text.
QString plainHtml(const QString& text) {
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

// A scroll area as tall as what it holds, so the box grows with its content up to its cap.
class ContentScroll : public QScrollArea {
  public:
    // Wrapped text has no fixed height, so the height is asked for at the width the viewport has
    // now. Before the first layout that width may be 0, and the content's preferred width stands
    // in.
    QSize sizeHint() const override {
        QWidget* inner = widget();
        if (!inner) return QScrollArea::sizeHint();
        const int w = viewport()->width() > 0 ? viewport()->width() : inner->sizeHint().width();
        const int h =
            inner->hasHeightForWidth() ? inner->heightForWidth(w) : inner->sizeHint().height();
        return {inner->sizeHint().width(), h};
    }
};

// The notice box: the skin's panel colour, and in the notice style the title picture at its
// top centre.
class NoticeBox : public QWidget {
  public:
    explicit NoticeBox(bool picture) : picture_(picture) {
        setObjectName(QStringLiteral("noticeBox"));
    }
    std::string pictureName() const { return picture_ ? NotifyPanel::titlePicture() : ""; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The other style, and the box without a notice, draw nothing here; their colour comes
        // from the wrapper around the box.
        if (!picture_) return;
        const QPixmap pixmap = ImageMgr::pixmap(NotifyPanel::titlePicture());
        if (pixmap.isNull()) return;
        // The picture spans the whole box width and keeps its proportions, so its height follows
        // from the width.
        const QPixmap scaled = pixmap.scaledToWidth(width(), Qt::SmoothTransformation);
        painter.drawPixmap((width() - scaled.width()) / 2, 0, scaled);
    }

  private:
    bool picture_;
};

}  // namespace

// Skin index 0 has a picture of its own; every other index shares the second one.
std::string NotifyPanel::titlePicture() {
    return SkinMgr::s_iSkinIndex() == 0 ? "img/notifyTitle.png" : "img/notifyTitleD.png";
}

QString NotifyPanel::richContent(const XmltData& parsed) {
    return noticeRichText(parsed.strContext, Notify::getPatternList(parsed), SkinMgr::Orange());
}

NotifyPanel::NotifyPanel(std::string id, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), id_(std::move(id)) {
    setObjectName(QStringLiteral("notifyPanel"));
    // The notice is copied, so the panel keeps its text even if the store drops or changes the
    // entry while it is open.
    if (const UserNewsInfo* news = UserNewsMgr::getInstance().getUserNews(id_)) {
        data_ = *news;
        const int type = data_->msgType;
        // Types 2, 3 and 200 keep the narrower default measures; the rest get the wider box with
        // room for the title picture at the top.
        bIsNotify_ = !(type == 2 || type == 3 || type == 200);
        if (bIsNotify_) {
            width_ = 480;
            minHeight_ = 320;
            extraTop_ = 40;
            extraSide_ = 4;
        }
        std::vector<int> failed;
        // The list holds this single notice, so the front element is its result. An empty result
        // leaves parsed_ unset, and rebuild() falls back to the raw content.
        std::vector<XmltData> parsed = Notify::parseList({*data_}, failed);
        if (!parsed.empty()) parsed_ = std::move(parsed.front());
    }
    // This outer layout must exist before rebuild(), which adds the body to it. Its margin leaves
    // room for a shadow around the box.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    initState();
    rebuild();
}

void NotifyPanel::close() {
    // The queue's requester marks the notice read by this id; without a notice nothing was read.
    DialogRoute::close(this, data_ ? QVariant(QString::fromStdString(id_)) : QVariant());
}

void NotifyPanel::rebuild() {
    // Deleting the body takes its children along, among them the close button, so the pointers
    // into it are cleared here or set again below. On the first call the body is null and the
    // delete does nothing.
    delete body_;
    content_ = nullptr;
    scroll_ = nullptr;
    details_ = nullptr;

    auto* box = new NoticeBox(data_ && bIsNotify_);
    box->setFixedWidth(UiScale::px(width_));
    auto* column = new QVBoxLayout(box);
    // In the notice style the margins are 24 + 4 = 28 at the sides and 24 + 40 = 64 at the top
    // before scaling; otherwise both are 24.
    column->setContentsMargins(UiScale::px(24 + extraSide_), UiScale::px(24 + extraTop_),
                               UiScale::px(24 + extraSide_), UiScale::px(24));
    column->setSpacing(0);
    if (!data_) {
        // Without a notice the box is a 50 high strip with centred text, and the margins are
        // dropped because they would eat up that height.
        box->setFixedHeight(UiScale::px(50));
        column->setContentsMargins(0, 0, 0, 0);
        auto* empty = styledLabel(S().noData(), Font::Font_DefaultSize_NormalWeight(),
                                  Font::DEFAULT_FONT_SIZE());
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
    } else {
        box->setMinimumHeight(UiScale::px(minHeight_));
        // The box grows with its content up to this cap; beyond it the scroll area takes over.
        box->setMaximumHeight(UiScale::px(kMaxHeight));
        auto* title = styledLabel(QString::fromStdString(data_->title),
                                  Font::Font_DefaultSize_NormalWeight(), Font::FONT_SIZE_20());
        title->setObjectName(QStringLiteral("noticeTitle"));
        title->setWordWrap(true);
        column->addWidget(title);
        column->addSpacing(UiScale::px(6));
        auto* time = styledLabel(QString::fromStdString(data_->strTime()),
                                 Font::TipFont_SmallSize_NormalWeight(), Font::SMALL_FONT_SIZE());
        time->setObjectName(QStringLiteral("noticeTime"));
        column->addWidget(time);
        column->addSpacing(UiScale::px(12));
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("noticeLine"));
        line->setFixedHeight(1);
        // A plain widget paints no background of its own, so the line shows just because its
        // palette colour is filled in.
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, SkinMgr::Line());
        line->setPalette(palette);
        column->addWidget(line);
        column->addSpacing(UiScale::px(11));

        auto* inner = new QWidget;
        inner->setObjectName(QStringLiteral("noticeContent"));
        auto* innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(0, 0, 0, 0);
        innerColumn->setSpacing(0);
        // Markup that does not parse still shows, as the plain text it is.
        const QString rich =
            parsed_ ? richContent(*parsed_) : plainHtml(QString::fromStdString(data_->content));
        content_ =
            styledLabel(rich, Font::LightFont_DefaultSize_NormalWeight(), Font::FONT_SIZE_14());
        content_->setObjectName(QStringLiteral("noticeText"));
        // Both sources deliver HTML, so the format is fixed rather than guessed from the text.
        content_->setTextFormat(Qt::RichText);
        content_->setWordWrap(true);
        content_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Links react to the mouse, while the text itself cannot be selected.
        content_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // Links in the skin's accent; Qt's default blue is unreadable on the dark panel.
        QPalette linkPalette = content_->palette();
        linkPalette.setColor(QPalette::Link, SkinMgr::Orange());
        linkPalette.setColor(QPalette::LinkVisited, SkinMgr::Orange());
        content_->setPalette(linkPalette);
        connect(content_, &QLabel::linkActivated, this, [](const QString& link) {
            // Nobody waits for the launch to finish; the text names the action for whoever handles
            // a failure.
            engine::leaveUnawaited(GlobalProcesses::launchURL(link.toStdString()),
                                   "open a notice link");
        });
        innerColumn->addWidget(content_);
        if (parsed_ && parsed_->picture) {
            MyCachedNetworkImage::Options options;
            // The picture fills the column between the margins: 480 - 2 * 28 = 424 in the notice
            // style, 428 - 2 * 24 = 380 in the other, both before scaling.
            options.width = width_ - 2 * (24 + extraSide_);
            options.fit = BoxFit::fitWidth;
            options.placeholder = [] { return new LoadingIndicator; };
            innerColumn->addWidget(
                new MyCachedNetworkImage(parsed_->picture->toStdString(), options));
        }
        // The hint is a plain label without a click handler here; details_ stays null for other
        // types.
        if (data_->msgType == 100) {
            innerColumn->addSpacing(UiScale::px(6));
            details_ =
                styledLabel(Own().noticeTapForDetails(), Font::Orange_DefaultSize_NormalWeight(),
                            Font::DEFAULT_FONT_SIZE());
            details_->setObjectName(QStringLiteral("noticeDetails"));
            innerColumn->addWidget(details_);
        }
        // Keeps short content at the top when the scroll area is higher than it.
        innerColumn->addStretch(1);
        scroll_ = new ContentScroll;
        scroll_->setObjectName(QStringLiteral("noticeScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        // The content takes the viewport's width, so the text wraps there and no horizontal bar is
        // needed.
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidget(inner);
        // The box's own colour shows through (setWidget turns the fill on).
        scroll_->viewport()->setAutoFillBackground(false);
        inner->setAutoFillBackground(false);
        column->addWidget(scroll_, 1);
    }

    // The wrapper paints the panel colour behind the box and becomes the body that the next
    // rebuild deletes.
    body_ = BasePageState::singleBg(box, {.color = SkinMgr::Panel()});
    layout()->addWidget(body_);

    // The button is a child of the box but in no layout, so it floats over the content and has to
    // be sized, placed and raised by hand.
    close_ = new HoverLightIcon(
        SkinMgr::Font(), SkinMgr::LightFont(), kCloseGlyph, 16, [this] { close(); }, box);
    close_->setObjectName(QStringLiteral("noticeClose"));
    close_->adjustSize();
    // The right edge stays 16 scaled units from the box's edge: at scale 1, a button 20 wide in
    // the 480 box starts at 480 - 16 - 20 = 444.
    close_->move(UiScale::px(width_) - UiScale::px(16) - close_->width(), UiScale::px(10));
    close_->raise();
}

}  // namespace quillon
