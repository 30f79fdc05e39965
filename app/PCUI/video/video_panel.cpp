/*
 * Shows the catalogue held by VideoDataManager as a list of categories and lays one category's
 * videos over it. The parts talk through the kShowVideoList event: a category row dispatches its
 * id, the back row dispatches nullopt, and VideoPanel::show() answers both by dropping the old
 * video view and, for an id it can find, building a new one. A tap on a video asks the manager for
 * the play address and hands the result to the browser or to the video window. Views are rebuilt,
 * not updated, when the skin or the catalogue changes, and old widgets leave through deleteLater()
 * because the change may start in their own handlers.
 */
#include "app/PCUI/video/video_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/video_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/video/video_opener.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {
namespace {

constexpr char32_t kBackGlyph = 58672;
// Unscaled sizes: the box and the fallback logo pass them through UiScale::px(), while the network
// image's options take them as they are.
constexpr double kCoverWidth = 292;
constexpr double kCoverHeight = 170;

// A row that runs its callback on a left click.
class TapRow : public QWidget {
  public:
    // The callback must not be empty: the release handler calls it unchecked, and an empty
    // std::function throws when called.
    explicit TapRow(std::function<void()> onTap) : onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so the rect test lets a user cancel by dragging off the row. The callback comes last
        // because it may schedule this row for deletion.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap_();
    }

  private:
    std::function<void()> onTap_;
};

// Works on a copy of the widget's palette and changes the Window role only. Auto-fill is needed as
// well: a plain child widget does not paint that role by itself.
void fill(QWidget* w, const QColor& color) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// takeAt() hands the item to the caller, so it is deleted here, but an item does not own its
// widget, which has to be released separately. Only widgets placed directly in the layout are
// reached, which is how rebuild() fills body_.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// Searches the second level of each first-level category and returns the first match, or null when
// the id is not in the catalogue. Use the pointer at once, as show() does, and keep the id
// instead: a refreshed catalogue may replace the models.
const VideoSecondModel* findCategory(std::int64_t id) {
    for (const VideoFirstModel& first : VideoDataManager::GetInstance().vtFirstModel())
        for (const VideoSecondModel& second : first.vtSecondModel)
            if (second.id == id) return &second;
    return nullptr;
}

QWidget* cover(const VideoModel& video) {
    // Serves both a video without an image address and, as errorWidget, a picture that fails to
    // load. It captures nothing, so the image widget may call it after cover() has returned.
    const auto fallback = [] {
        auto* logo = new QLabel;
        logo->setPixmap(ImageMgr::pixmap("img/logo.png"));
        logo->setAlignment(Qt::AlignCenter);
        logo->setFixedSize(UiScale::px(kCoverWidth), UiScale::px(kCoverHeight));
        return logo;
    };
    auto* box = new QWidget;
    box->setFixedSize(UiScale::px(kCoverWidth), UiScale::px(kCoverHeight));
    QWidget* picture = nullptr;
    if (video.strImage && !video.strImage->empty()) {
        MyCachedNetworkImage::Options options;
        options.fit = BoxFit::fill;
        options.width = kCoverWidth;
        options.height = kCoverHeight;
        options.errorWidget = fallback;
        picture = new MyCachedNetworkImage(*video.strImage, options);
    } else {
        picture = fallback();
    }
    picture->setParent(box);
    picture->setGeometry(0, 0, box->width(), box->height());
    auto* play = new QLabel(box);
    const QPixmap symbol = ImageMgr::pixmap("img/videoPlayIcon.png");
    // With no symbol image the label stays empty and the cover is still usable.
    if (!symbol.isNull())
        play->setPixmap(symbol.scaledToHeight(UiScale::px(40), Qt::SmoothTransformation));
    play->adjustSize();
    // The symbol has no layout and is centred by hand. At a scale of 1, a 40 by 40 symbol in the
    // 292 by 170 box lands at (126, 65). adjustSize() must come first, since the sum uses the
    // label's final size.
    play->move((box->width() - play->width()) / 2, (box->height() - play->height()) / 2);
    // Both layers let the mouse through, so a click on the picture or the symbol reaches the cell
    // that owns the tap.
    play->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

}  // namespace

// ---- Cell ----

VideoCell::VideoCell(VideoModel video, std::function<void(const VideoModel&)> onTap,
                     QWidget* parent)
    : QWidget(parent), video_(std::move(video)), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("videoCell"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, UiScale::px(12), 0, 0);
    column->setSpacing(UiScale::px(6));
    // Reads the member, not the parameter, which was moved from in the initialiser list.
    column->addWidget(cover(video_));
    auto* name = styledLabel(QString::fromStdString(video_.name.value_or("")),
                             Font::Font_DefaultSize_NormalWeight(), Font::DEFAULT_FONT_SIZE());
    name->setWordWrap(true);
    column->addWidget(name);
}

void VideoCell::mouseReleaseEvent(QMouseEvent* event) {
    // The cell passes its own copy of the video; an empty callback just makes it inert.
    if (event->button() == Qt::LeftButton && onTap_) onTap_(video_);
}

// ---- A category's videos ----

VideoMoreView::VideoMoreView(const VideoSecondModel& category, QWidget* parent)
    : QWidget(parent), id_(category.id) {
    setObjectName(QStringLiteral("videoMoreView"));
    fill(this, SkinMgr::Panel());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(14), UiScale::px(8), UiScale::px(14), 0);
    column->setSpacing(0);
    auto* back = new TapRow([this] { goBack(); });
    back->setObjectName(QStringLiteral("videoBack"));
    auto* backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->addWidget(new MyIcon(kBackGlyph, SkinMgr::LightFont(), 20));
    backRow->addWidget(styledLabel(QString::fromStdString(category.name),
                                   Font::Font_DefaultSize_BoldWeight(), Font::BIG_FONT_SIZE()));
    backRow->addStretch(1);
    column->addWidget(back);
    column->addSpacing(UiScale::px(12));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, UiScale::px(12));
    rows->setSpacing(0);
    // Each cell copies its video and the callback captures nothing, so the view does not need the
    // category after construction. A category without videos shows only the back row.
    for (const VideoModel& video : category.vtVideoModel)
        rows->addWidget(new VideoCell(video, [](const VideoModel& v) { playVideo(v); }));
    // Takes up the spare height, so that a few cells stay together at the top instead of spreading
    // over the panel.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    fill(list, SkinMgr::Panel());
    column->addWidget(scroll, 1);
}

// The view does not remove itself: VideoPanel::show() receives nullopt and schedules its deletion.
// The category list was only covered, so it reappears as it was left.
void VideoMoreView::goBack() {
    EventDispatch::GetInstance().dispatch(events::kShowVideoList, std::nullopt);
}

// Static, with callbacks that capture nothing, because the answer may arrive after the user has
// gone back and this view has been deleted.
void VideoMoreView::playVideo(const VideoModel& video) {
    VideoDataManager::GetInstance().sendVideoDetail(
        video.id,
        [](const std::string& url, const std::string& title) { onGetPlayUrl(url, title); },
        [](const std::string& message) { GlobalDialogs::ShowError(message); });
}

void VideoMoreView::onGetPlayUrl(const std::string& url, const std::string& title) {
    // The embedded browser exists on Windows only; elsewhere the terminal's own video window
    // plays it.
    if (TargetPlatform::GetInstance().isWindows()) {
        GlobalProcesses::openUrlWithC(url, title);
        return;
    }
    VideoWindowOpener::GetInstance().play(url, title);
}

// ---- Category list ----

VideoHomeView2::VideoHomeView2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("videoHomeView"));
    fill(this, SkinMgr::Panel());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    header->setFixedHeight(UiScale::px(36));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(UiScale::px(14), 0, UiScale::px(14), 0);
    headerRow->addWidget(styledLabel(S().teachingVideoTitle(),
                                     Font::Font_DefaultSize_NormalWeight(),
                                     Font::DEFAULT_FONT_SIZE()));
    headerRow->addStretch(1);
    auto* close = new HoverLightIcon(SkinMgr::Font(), SkinMgr::LightFont(), kCloseGlyph, 16,
                                     [this] { tapClose(); });
    close->setObjectName(QStringLiteral("videoClose"));
    headerRow->addWidget(close);
    column->addWidget(header);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    fill(line, SkinMgr::Line());
    column->addWidget(line);
    // rebuild() empties only this box. The header and the line above it are built once and keep
    // the colours of that moment, which is why VideoPanel::restyle() replaces the whole view on a
    // skin change.
    auto* bodyBox = new QWidget;
    body_ = new QVBoxLayout(bodyBox);
    body_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bodyBox, 1);
    videos_ = observe(topics::kUpateVideo, this, [this] { rebuild(); });
    theme_ = observe(topics::kThemeMode, this, [this] { rebuild(); });
    // Draws the body from whatever the catalogue holds now, so a panel opened after loading shows
    // its list straight away.
    rebuild();
}

// Posts the panel's own index and leaves the hiding to the topic's observers.
void VideoHomeView2::tapClose() {
    post(topics::kTapLeftPanel, static_cast<int>(kLeftVideo));
}

void VideoHomeView2::rebuild() {
    clearLayout(body_);
    const auto& catalogue = VideoDataManager::GetInstance().vtFirstModel();
    // Worked out again on each rebuild: an empty catalogue counts as still loading, so one that
    // becomes empty brings the indicator back.
    loading_ = catalogue.empty();
    if (loading_) {
        auto* indicator = new LoadingIndicator;
        indicator->setObjectName(QStringLiteral("videoLoading"));
        body_->addWidget(indicator, 1, Qt::AlignCenter);
        return;
    }
    auto* list = new QWidget;
    fill(list, SkinMgr::Panel());
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(UiScale::px(14), UiScale::px(12), UiScale::px(14), 0);
    rows->setSpacing(0);
    for (const VideoFirstModel& first : catalogue) {
        rows->addWidget(styledLabel(QString::fromStdString(first.name),
                                    Font::Font_DefaultSize_NormalWeight(), Font::FONT_SIZE_14()));
        rows->addSpacing(UiScale::px(12));
        for (const VideoSecondModel& second : first.vtSecondModel) {
            // Copied because the row's callback runs long after the loop, when a reference to the
            // model may no longer be valid.
            const std::int64_t id = second.id;
            auto* row = new TapRow([id] {
                EventDispatch::GetInstance().dispatch(events::kShowVideoList,
                                                      std::optional<std::int64_t>(id));
            });
            row->setObjectName(QStringLiteral("videoCategoryRow"));
            // All the rows share one object name; this property tells them apart.
            row->setProperty("categoryId", QVariant::fromValue<qlonglong>(id));
            row->setFixedHeight(UiScale::px(40));
            row->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;")
                                   .arg(SkinMgr::PrimaryBg().name())
                                   .arg(UiScale::px(4)));
            // Has Qt paint the style sheet's rounded background for this plain widget, which has
            // no paintEvent of its own.
            row->setAttribute(Qt::WA_StyledBackground);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
            line->addWidget(styledLabel(QString::fromStdString(second.name),
                                        Font::Font_DefaultSize_NormalWeight(),
                                        Font::DEFAULT_FONT_SIZE()));
            line->addStretch(1);
            // A category with three videos passes 3 to the localized text; one with none passes 0
            // and still gets its row.
            line->addWidget(
                styledLabel(intl::formatText(Own().videoCount(),
                                             {static_cast<int>(second.vtVideoModel.size())}),
                            Font::LightFont_DefaultSize_NormalWeight(), Font::DEFAULT_FONT_SIZE()));
            line->addWidget(new MyIcon(kMoreGlyph, SkinMgr::LightFont(), Font::FONT_SIZE_14()));
            rows->addWidget(row);
            rows->addSpacing(UiScale::px(8));
        }
        // Adds to the 8 after the last row: at a scale of 1, groups stand 24 apart and rows within
        // a group 8.
        rows->addSpacing(UiScale::px(16));
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    body_->addWidget(scroll, 1);
}

// ---- Panel ----

VideoPanel::VideoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("videoPanel"));
    setFixedWidth(static_cast<int>(LeftPanelMaster::ItemPageWidth()));
    fill(this, SkinMgr::Panel());
    // Never null from here on: resizeEvent() and restyle() use it unchecked. It is sized by
    // geometry and not by a layout, because the video view has to lie over it.
    home_ = new VideoHomeView2(this);
    switch_ = EventDispatch::GetInstance().listen(
        events::kShowVideoList, [this](const std::optional<std::int64_t>& id) { show(id); });
    // The panel outlives a skin change of the home page: its views are made again in the new
    // colours, on the category that was open.
    theme_ = observe(topics::kThemeMode, this, [this] { restyle(); });
}

void VideoPanel::restyle() {
    fill(this, SkinMgr::Panel());
    home_->hide();
    // The old view observes the theme topic too and may be in the middle of that notification, so
    // it must not be destroyed on the spot.
    home_->deleteLater();
    home_ = new VideoHomeView2(this);
    home_->setGeometry(rect());
    // A child created under a visible parent stays hidden until it is shown.
    home_->show();
    // The new list was created last and so lies on top; show() builds the video view again and
    // raises it. If the category has left the catalogue meanwhile, the list stays in view.
    if (more_) show(more_->categoryId());
}

// Drops the open view even when the same id is asked for again, which restyle() relies on to get
// new colours. With nullopt or an unknown id nothing replaces it and the list is uncovered.
void VideoPanel::show(std::optional<std::int64_t> categoryId) {
    if (more_) {
        // Hidden at once because deleteLater() waits for the event loop, and not deleted directly
        // because the call may come from the view's own back row. Clearing the pointer keeps
        // resizeEvent() off the dying widget.
        more_->hide();
        more_->deleteLater();
        more_ = nullptr;
    }
    const VideoSecondModel* category = categoryId ? findCategory(*categoryId) : nullptr;
    if (!category) return;
    more_ = new VideoMoreView(*category, this);
    more_->setGeometry(rect());
    more_->show();
    more_->raise();
}

void VideoPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list is resized even while covered, so it already fits when the user goes back.
    home_->setGeometry(rect());
    if (more_) more_->setGeometry(rect());
}

}  // namespace quillon
