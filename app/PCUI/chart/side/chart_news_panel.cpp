#include "app/PCUI/chart/side/chart_news_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

QPushButton* toolButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;font-size:%3px;}"
                                         "QPushButton:hover{color:%2;}")
                              .arg(SkinMgr::TipFont().name(), SkinMgr::Font().name())
                              .arg(UiScale::px(13)));
    return button;
}

QString markOf(ChartNewsType type) {
    return type == ChartNewsType::FutuNews || type == ChartNewsType::News
               ? Own().newsArticleMark() + QStringLiteral("  ")
               : S().news() + QStringLiteral("  ");
}

}  // namespace

// ---- List ----

ChartNewsList::ChartNewsList(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("chartNewsList");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar:vertical{width:4px;}"));
}

int ChartNewsList::rowHeight() const {
    return UiScale::px(kRowHeight);
}

void ChartNewsList::refresh() {
    const int rows = static_cast<int>(ChartNewsData::GetInstance().vtNewsItem.size());
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(rowHeight());
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, rows * rowHeight() - viewport()->height()));
    viewport()->update();
}

int ChartNewsList::rowAt(QPoint p) const {
    const int row = (p.y() + verticalScrollBar()->value()) / rowHeight();
    return row >= 0 && row < static_cast<int>(ChartNewsData::GetInstance().vtNewsItem.size()) ? row
                                                                                              : -1;
}

void ChartNewsList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const auto& items = ChartNewsData::GetInstance().vtNewsItem;
    const int offset = verticalScrollBar()->value();
    const int h = rowHeight();
    const int pad = UiScale::px(12);
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(static_cast<int>(Font::DEFAULT_FONT_SIZE()));
    p.setFont(font);
    const QFontMetrics metrics(font);
    for (int row = offset / h; row < static_cast<int>(items.size()); ++row) {
        const int top = row * h - offset;
        if (top > viewport()->height()) break;
        const ChartNewsItem& item = items[static_cast<std::size_t>(row)];
        const QRect box(0, top, viewport()->width(), h);
        if (row == hover_) p.fillRect(box, SkinMgr::MinorBg());
        const QString time = item.strTime();
        const int timeWidth = metrics.horizontalAdvance(time);
        const QRect timeBox(box.right() - pad - timeWidth, top, timeWidth, h);
        const QRect titleBox(pad, top, std::max(0, timeBox.left() - UiScale::px(50) - pad), h);
        p.setPen(SkinMgr::LightFont());
        p.drawText(
            titleBox, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(markOf(item.type) + item.title, Qt::ElideRight, titleBox.width()));
        p.drawText(timeBox, Qt::AlignLeft | Qt::AlignVCenter, time);
    }
}

void ChartNewsList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

void ChartNewsList::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row != hover_) {
        hover_ = row;
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
}

void ChartNewsList::leaveEvent(QEvent* event) {
    hover_ = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void ChartNewsList::mouseReleaseEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && onClick) onClick(row);
}

void ChartNewsList::scrollContentsBy(int, int) {
    viewport()->update();
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() == bar->maximum() && onEnd) onEnd();
}

// ---- Panel ----

double ChartNewsPanel::fHeight() {
    return UiScale::pxF(kHeight);
}

double ChartNewsPanel::fExpandHeight() {
    return UiScale::pxF(kExpandHeight);
}

ChartNewsPanel::ChartNewsPanel(KLineParse& chart, QWidget* parent)
    : QWidget(parent), chart_(chart) {
    setObjectName("chartNewsPanel");
    title_ = new QLabel(this);
    title_->setObjectName("chartNewsTitle");
    // At the scale's text size, as the strip's other texts are.
    QFont titleFont(Font::DEFAULT_FONT_NAME());
    titleFont.setPixelSize(static_cast<int>(Font::DEFAULT_FONT_SIZE()));
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("color:%1;").arg(SkinMgr::Orange().name()));
    refresh_ = toolButton(QString(), "chartNewsRefresh", this);
    connect(refresh_, &QPushButton::clicked, this, [this] { tapRefresh(); });
    fold_ = toolButton(QString(), "chartNewsFold", this);
    connect(fold_, &QPushButton::clicked, this, [this] { tapFold(); });
    list_ = new ChartNewsList(this);
    list_->onClick = [this](int row) { open(row); };
    list_->onEnd = [this] {
        ChartNewsData& data = ChartNewsData::GetInstance();
        if (!data.bNoMore && chart_.pStockInfo) data.requestData(*chart_.pStockInfo, true);
    };
    empty_ = NoDataWidget::noDataUI();
    empty_->setParent(this);
    subs_.push_back(observe(topics::kChartNews, this,
                            [this](const ChartNewsAnswer& answer) { onChartNews(answer); }));
    // After the event: the chart takes the instrument once the notice has been heard.
    const auto again = [this] {
        served_.clear();
        engine::singleShot(0, this, [this] { rebuild(); });
    };
    subs_.push_back(observe(topics::kOpenStockInfo, this, [again](StockInfo*) { again(); }));
    // A language switch rewrites the captions at once.
    subs_.push_back(observe(topics::kSetLanguage, this, [this] { rebuild(); }));
    subs_.push_back(observe(topics::kChangeTimeZone, this, [this] { rebuild(); }));
    subs_.push_back(observe(topics::kSwitchStockInfo, this,
                            [again](const topics::ChartStockSwitch&) { again(); }));
    rebuild();
}

ChartNewsPanel::~ChartNewsPanel() = default;

void ChartNewsPanel::rebuild() {
    if (chart_.pStockInfo && chart_.pStockInfo->strCodeMarket != served_) {
        served_ = chart_.pStockInfo->strCodeMarket;
        ChartNewsData::GetInstance().requestData(*chart_.pStockInfo, false);
    }
    const bool open = SettingData::GetInstance().openChartNews;
    title_->setText(S().cleanModeTools_3());
    refresh_->setText(QStringLiteral("↻ ") + S().refresh());
    fold_->setText(open ? QStringLiteral("⌄ ") + S().fold() : QStringLiteral("⌃ ") + S().unfold());
    const bool items = !ChartNewsData::GetInstance().vtNewsItem.empty();
    list_->setVisible(open && items);
    empty_->setVisible(open && !items);
    placeChildren();
    list_->refresh();
    update();
}

void ChartNewsPanel::tapRefresh() {
    served_.clear();
    rebuild();
}

void ChartNewsPanel::tapFold() {
    SettingData& settings = SettingData::GetInstance();
    settings.openChartNews.setValue(!settings.openChartNews);
    post(topics::kChartExpandNews);
}

void ChartNewsPanel::open(int row) {
    const auto& items = ChartNewsData::GetInstance().vtNewsItem;
    if (row < 0 || row >= static_cast<int>(items.size())) return;
    const std::string url = ChartNewsData::openUrl(items[static_cast<std::size_t>(row)]);
    if (!url.empty()) GlobalProcesses::openUrlWithC(url);
}

void ChartNewsPanel::onChartNews(const ChartNewsAnswer& answer) {
    if (!chart_.pStockInfo || answer.codeMarket != chart_.pStockInfo->strCodeMarket) return;
    if (answer.bRequestBack && !answer.hasMore) {
        GlobalDialogs::ShowInfo(Own().newsNoMore().toStdString());
        return;
    }
    rebuild();
    QScrollBar* bar = list_->verticalScrollBar();
    if (answer.bRequestBack) {
        // The first new rows come into view.
        QPointer<ChartNewsList> list = list_;
        engine::singleShot(0, this, [list] {
            if (list) list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 10);
        });
    } else {
        bar->setValue(0);
    }
}

void ChartNewsPanel::placeChildren() {
    const int bar = static_cast<int>(fHeight());
    const int pad = UiScale::px(12);
    title_->setGeometry(pad, 0, UiScale::px(60), bar);
    // Each button as wide as its caption needs: English and 150 % captions outgrow the 56.
    const auto widthOf = [](QPushButton* button) {
        return std::max(UiScale::px(56), button->sizeHint().width());
    };
    const int foldWidth = widthOf(fold_);
    fold_->setGeometry(width() - pad - foldWidth, 0, foldWidth, bar);
    const int refreshWidth = widthOf(refresh_);
    refresh_->setGeometry(fold_->x() - UiScale::px(20) - refreshWidth, 0, refreshWidth, bar);
    const QRect body(0, bar + 1, width(), std::max(0, height() - bar - 1));
    list_->setGeometry(body);
    empty_->setGeometry(body);
}

void ChartNewsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void ChartNewsPanel::paintEvent(QPaintEvent*) {
    // Every redraw follows the chart's instrument.
    if (chart_.pStockInfo && chart_.pStockInfo->strCodeMarket != served_)
        engine::singleShot(0, this, [this] { rebuild(); });
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(box, SkinMgr::Panel());
    if (SettingData::GetInstance().openChartNews)
        p.fillRect(QRectF(0, fHeight(), width(), 1), SkinMgr::Line());
}

}  // namespace quillon
